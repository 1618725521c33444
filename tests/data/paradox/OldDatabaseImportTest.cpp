#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "Exception.h"
#include "NotificationRecorder.h"
#include "OldDatabaseFolder.h"
#include "OldDatabaseImport.h"
#include "ParadoxBlob.h"
#include "ParadoxTable.h"
#include "SqliteTestFile.h"
#include "TempDir.h"

namespace {

constexpr double kFirstOfMarch2005Noon = 38412.5;
const std::string kFlywheelBytes("\x10\x00\x00\x00\x20\x00\x01\x00\x7F\x7F", 10);
const std::string kHeartRateBytes("\xFF\xFF\x3C\x00\x40\x00\x01", 7);

class OldDatabaseImportTest : public ::testing::Test {
protected:
    OldDatabaseImportTest()
    {
        // The working file already holds the group that the old one repeats,
        // with the person that the old one repeats.
        Open();
        CQelGroup group;
        group.SetName("Sprinters");
        group.SetContactFirstName("Carl");
        group.SetContactLastName("Dahl");
        CQelGroup* stored = manager->AddGroup(group);
        CQelPerson person(stored);
        person.SetFirstName("Iris");
        person.SetLastName("Holm");
        person.SetSex("F");
        person.SetDateOfBirth(30000);
        manager->AddPerson(person);

        WriteOldGroups(old.Path(), {{1, "Runners", "Anna", "Berg"}, {2, "Sprinters", "Carl", "Dahl"}});
        WriteOldPersons(old.Path(), {{10, 1, "Eva", "Eklund", "F", 31000, 61500.7, 168},
                                     {11, 2, "Iris", "Holm", "F", 30000, 58000, 170},
                                     {12, 2, "Jon", "Ivarsson", "M", 29000, 80000, 185}});
        WriteOldSetups(old.Path(), {"Wingate 30"});
        WriteOldSettings(old.Path(), {{10, 42, 30}});
        WriteOldTests(old.Path(), {{100, 10, kFirstOfMarch2005Noon, "Tom", "first", kFlywheelBytes, kHeartRateBytes}});
    }

    void Open()
    {
        manager.reset();
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        ASSERT_TRUE(database->Open(file.PathText()));
        manager = std::make_unique<CQelBDataManager>(std::move(database));
    }

    bool Import(bool withTests = true)
    {
        OldDatabaseImport import(
            *manager, [this](const std::string& text) { texts.push_back(text); },
            [this](int position, int maximum) { progress.emplace_back(position, maximum); });
        const bool done = import.ImportOldDatabase(old.Path().string() + "/", withTests);
        Open();
        return done;
    }

    std::int64_t Count(const std::string& table) { return file.QueryInt("SELECT COUNT(*) FROM " + table); }
    std::vector<std::int64_t> Counts()
    {
        return {Count("Groups"), Count("Persons"), Count("KorvelQVXTests"), Count("KorvelQVXTestSettings"),
                Count("KorvelQVXTestSetup")};
    }

    CQelPerson* Person(const std::string& lastName)
    {
        for (CQelGroup& group : manager->GetGroups())
            for (CQelPerson* person = group.GetFirstPerson(); person; person = group.GetNextPerson())
                if (person->GetLastName() == lastName)
                    return person;
        return nullptr;
    }

    NotificationRecorder notes;
    SqliteTestFile file;
    TempDir old;
    std::unique_ptr<CQelBDataManager> manager;
    std::vector<std::string> texts;
    std::vector<std::pair<int, int>> progress;
};

} // namespace

TEST_F(OldDatabaseImportTest, CopiesEverythingOnceAndMapsEveryField)
{
    ASSERT_TRUE(Import());
    EXPECT_TRUE(notes.Texts().empty());
    // Groups: the repeated one is matched; persons: Iris is matched.
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 1, 1, 1}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Groups", "Persons", "Persons", "Tests", "Tests"}));

    CQelPerson* eva = Person("Eklund");
    ASSERT_NE(eva, nullptr);
    EXPECT_EQ(eva->GetGroup()->GetName(), "Runners");
    EXPECT_EQ(eva->GetWeight(), 61500);
    EXPECT_EQ(eva->GetHeight(), 168);
    EXPECT_EQ(eva->GetDateOfBirth(), 31000);
    EXPECT_EQ(eva->GetEMail(), "person@example.org");
    EXPECT_EQ(Person("Ivarsson")->GetGroup()->GetName(), "Sprinters");

    std::list<CQelTest>& tests = manager->GetTests(*eva);
    ASSERT_EQ(tests.size(), 1u);
    CQelTest& test = tests.front();
    EXPECT_EQ(test.GetFlyWheelLog(), (FlyWheelLog{16, 0x10020}));
    EXPECT_EQ(test.GetHeartRateLog(), (HeartRateLog{-1, 60, 64}));
    EXPECT_EQ(test.GetCreated(), kFirstOfMarch2005Noon);
    EXPECT_EQ(test.GetName(), "1.3.2005 12:00:00");
    EXPECT_EQ(test.GetSupervisor(), "Tom");
    EXPECT_EQ(test.GetSamplingMagnets(), 2692);
    EXPECT_EQ(test.GetProtocol(), nullptr);
    EXPECT_EQ(manager->LoadBouts(test), 1);
    EXPECT_EQ(test.GetBouts().size(), 1u);

    CQelTestSettings settings(eva);
    ASSERT_TRUE(manager->LoadTestSettings(settings));
    EXPECT_EQ(settings.GetSeatHeight(), 42);
    EXPECT_EQ(settings.GetTestTime(), 30);
    EXPECT_DOUBLE_EQ(settings.GetPersonWeight(), 61.5);
    EXPECT_EQ(settings.GetStartFoot(), 1);

    ASSERT_TRUE(Import());
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 1, 1, 1}));
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(OldDatabaseImportTest, WithoutTestsOrWithoutWatTableOnlyTheTestsStayOut)
{
    ASSERT_TRUE(Import(false));
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 0, 0, 0}));

    std::filesystem::remove(old / "WatTable.DB");
    ASSERT_TRUE(Import(true));
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 0, 1, 1}));
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(OldDatabaseImportTest, TablesAreFoundInAnyLetterCaseAndMissingOnesFailTheImport)
{
    std::filesystem::rename(old / "GROUPS.DB", old / "groups.db");
    EXPECT_TRUE(ParadoxTable::Find(old.Path(), "GROUPS", "DB").has_value());

    std::filesystem::remove(old / "PERSONS.DB");
    EXPECT_FALSE(Import());
    std::filesystem::remove(old / "groups.db");
    EXPECT_FALSE(Import());
}

TEST_F(OldDatabaseImportTest, ADamagedBlobFileRollsTheGroupBackAndNamesThePerson)
{
    std::filesystem::resize_file(old / "WatTable.MB", 4096);
    ASSERT_TRUE(Import());
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"Error converting 'Eva Eklund'-person content"});
    // Groups and persons came in before; the group's tests and settings did not.
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 0, 0, 1}));
}

TEST(ParadoxBlobTest, ReadsLeaderSingleAndSubAllocatedBlobsAndRefusesDamage)
{
    ParadoxBlobWriter writer;
    const std::string small = writer.Add("abc", 5);
    const std::string sub = writer.Add(kHeartRateBytes, 1);
    const std::string single = writer.Add(std::string(5000, 'x'), 1);
    const std::string& file = writer.Bytes();
    EXPECT_EQ(ParadoxBlob::Extract(small, file), "abc");
    EXPECT_EQ(ParadoxBlob::Extract(sub, file), kHeartRateBytes);
    EXPECT_EQ(ParadoxBlob::Extract(single, file), std::string(5000, 'x'));

    const std::string empty(11, '\0');
    EXPECT_EQ(ParadoxBlob::Extract(empty, file), "");
    // Cut files, wrong lengths and a pointer to the header block.
    EXPECT_THROW(ParadoxBlob::Extract(single, std::string_view(file).substr(0, 9000)), Exception);
    EXPECT_THROW(ParadoxBlob::Extract(sub, std::string_view(file).substr(0, 4096)), Exception);
    std::string longer = sub;
    longer[5] = 100;
    EXPECT_THROW(ParadoxBlob::Extract(longer, file), Exception);
    std::string header = single;
    header[1] = header[2] = header[3] = 0;
    EXPECT_THROW(ParadoxBlob::Extract(header, file), Exception);
    EXPECT_THROW(ParadoxBlob::Extract("short", file), Exception);
}
