/*
 * Tests DefaultProtocolCopy::Run, which fills a working file that has no protocols with those of
 * the default database. The fixture writes the default database in its constructor and opens
 * managers on the working file. It records Run's progress: starts gets the count handed to the
 * first callback, and steps counts calls to the second. The two flags of the result tell the
 * outcomes apart. copied means protocols were written. foundStored means the file already held
 * protocols the manager did not show, or the copy's commit was held up. Neither flag is set when
 * the defaults are missing or the manager already has protocols.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "DefaultDatabase.h"
#include "DefaultProtocolCopy.h"
#include "MessageTimeRecorder.h"
#include "NotificationRecorder.h"
#include "SqliteTestFile.h"

namespace {

// A working file, the default database beside it and the progress the copy
// reports.
class DefaultProtocolCopyTest : public ::testing::Test {
protected:
    DefaultProtocolCopyTest() { EXPECT_TRUE(WriteDefaultDatabase(defaults.PathText())); }

    std::unique_ptr<CQelBDataManager> Open()
    {
        // No busy retry limit is set here, unlike the held-up test, which sets 20 so that the lock
        // gives up quickly.
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        EXPECT_TRUE(database->Open(working.PathText()));
        return std::make_unique<CQelBDataManager>(std::move(database));
    }

    // The first callback receives the number of protocols about to be copied; the second is called
    // once per step.
    DefaultProtocolCopy::Result Copy(CQelBDataManager& manager, const std::string& defaultFile)
    {
        return DefaultProtocolCopy::Run(manager, defaultFile,
                                        {[this](std::size_t count) { starts.push_back(count); },
                                         [this] { ++steps; }});
    }

    static std::vector<std::string> Names(const CQelBDataManager& manager)
    {
        std::vector<std::string> names;
        for (const CQelProtocol& protocol : manager.GetProtocols())
            names.push_back(protocol.GetName());
        return names;
    }

    NotificationRecorder notes;
    SqliteTestFile working;
    SqliteTestFile defaults{"default_qel2.s3db"};
    std::vector<std::size_t> starts;
    int steps = 0;
};

} // namespace

TEST_F(DefaultProtocolCopyTest, AFileWithoutProtocolsGetsTheDefaultsInTheFile)
{
    // The count comes from the default file itself, so the test follows whatever it holds, and the
    // assertion below keeps it from passing with nothing copied.
    const std::size_t count = static_cast<std::size_t>(
        defaults.QueryInt("SELECT COUNT(*) FROM KorvelQVXProtocol"));
    ASSERT_GT(count, 0u);
    auto manager = Open();
    ASSERT_TRUE(manager->GetProtocols().empty());

    const DefaultProtocolCopy::Result result = Copy(*manager, defaults.PathText());
    EXPECT_TRUE(result.copied);
    EXPECT_FALSE(result.foundStored);
    // One start with the full count and one step per protocol, e.g. three defaults give starts {3}
    // and steps 3.
    EXPECT_EQ(starts, std::vector<std::size_t>{count});
    EXPECT_EQ(steps, static_cast<int>(count));
    EXPECT_EQ(manager->GetProtocols().size(), count);

    const std::vector<std::string> copied = Names(*manager);
    // Dropping the manager before reopening makes the names come from the file, not from a cache.
    manager.reset();
    EXPECT_EQ(Names(*Open()), copied); // in the file, not only in the cache
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(DefaultProtocolCopyTest, ASecondCopyOnTheSameNewFileFindsTheFirstOnesProtocols)
{
    auto first = Open();
    // This manager loaded an empty file, so its own list stays empty; Run must look at the file to
    // find the first copy's protocols.
    auto second = Open(); // started before the first copied anything
    ASSERT_TRUE(Copy(*first, defaults.PathText()).copied);
    // Clearing the progress means only the second run is checked.
    starts.clear();
    steps = 0;

    const DefaultProtocolCopy::Result result = Copy(*second, defaults.PathText());
    EXPECT_FALSE(result.copied);
    EXPECT_TRUE(result.foundStored);
    EXPECT_TRUE(starts.empty());
    // Equal counts show the defaults were not stored a second time.
    EXPECT_EQ(working.QueryInt("SELECT COUNT(*) FROM KorvelQVXProtocol"),
              defaults.QueryInt("SELECT COUNT(*) FROM KorvelQVXProtocol"));
}

TEST_F(DefaultProtocolCopyTest, NothingHappensWithProtocolsOrWithoutDefaults)
{
    auto manager = Open();
    // A default file that does not exist changes nothing and sets neither flag.
    const DefaultProtocolCopy::Result missing = Copy(*manager, (defaults.Folder().Path() / "none.s3db").string());
    EXPECT_FALSE(missing.copied || missing.foundStored);
    EXPECT_TRUE(manager->GetProtocols().empty());

    ASSERT_TRUE(Copy(*manager, defaults.PathText()).copied);
    starts.clear();
    steps = 0;
    // Once the manager holds protocols, Run sets neither flag and reports no progress.
    const DefaultProtocolCopy::Result again = Copy(*manager, defaults.PathText());
    EXPECT_FALSE(again.copied || again.foundStored);
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(steps, 0);
}

// Another program's reader holds the copy's commit up beyond the busy limit:
// nothing is copied, and the user is told why once this copy has let the
// file go, so that the other copies need not wait while he reads.
TEST_F(DefaultProtocolCopyTest, ACopyWhoseCommitIsHeldUpSaysWhyOnceTheFileIsFree)
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    database->SetBusyRetryLimit(20);
    ASSERT_TRUE(database->Open(working.PathText()));
    CQelBDataManager manager(std::move(database));
    MessageTimeRecorder messages(*manager.GetDatabase());
    // The open read transaction keeps a shared lock on the file, which stops the copy's commit
    // until the COMMIT below.
    working.Exec("BEGIN; SELECT COUNT(*) FROM KorvelQVXProtocol;");

    const DefaultProtocolCopy::Result result = Copy(manager, defaults.PathText());
    working.Exec("COMMIT");
    EXPECT_TRUE(result.foundStored);
    // Exactly one message, carrying the engine's text; the empty shownInTransaction list is the
    // check that it came after the copy let the file go.
    EXPECT_EQ(messages.texts, std::vector<std::string>{"database is locked"});
    EXPECT_TRUE(messages.shownInTransaction.empty());
    // foundStored is set even though the held-up commit left the file without protocols.
    EXPECT_EQ(working.QueryInt("SELECT COUNT(*) FROM KorvelQVXProtocol"), 0);
}
