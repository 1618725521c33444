/*
 * Exercises the main window's start-up against the working database file named in the settings: a
 * first start, a repeated start, a lost or cut-short default copy, a refused folder, and working
 * files that are not databases, damaged, foreign, empty or of an older layout. Each test scripts
 * answers through the fixture's notification recorder, calls Start(), then checks
 * StartUpCompleted(), the recorded questions and notices, and the bytes of the working, default
 * and settings files. ProgressWatch filters application events to learn whether the default-data
 * progress window appeared and where its bar stood when it was hidden. Comparing whole-file bytes
 * shows whether start-up rewrote a file or left it alone.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <fstream>
#include <iterator>

#include "DefaultDatabase.h"
#include "SqliteTestFile.h"
#include "StartUpFixture.h"
#include "TDBProgressForm.h"

namespace {

// Reads a whole file in binary mode; a missing or unreadable file gives an empty string, since the
// stream iterator is at end-of-stream at once.
std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // The value-initialised second iterator is the end-of-stream iterator, so the range covers
    // every byte.
    return {std::istreambuf_iterator<char>(file), {}};
}

// Produces the reference bytes of the built-in default database by writing it into a throwaway
// folder, so tests compare what start-up wrote against it; a failed write marks the test failed
// but still returns whatever was read.
std::string EmbeddedDefault()
{
    TempDir dir;
    const std::filesystem::path path = dir / "default.s3db";
    EXPECT_TRUE(WriteDefaultDatabase(path.string()));
    return Bytes(path);
}

// Watches the default-data progress window: whether it was shown, and how
// far its bar had got when it was hidden.
class ProgressWatch : public QObject {
public:
    // Installed on qApp, the filter sees the events of every object, so the progress form is
    // caught however start-up creates it; the destructor removes it so later starts are not
    // watched.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

    bool shown = false;
    int position = -1;
    int maximum = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* progress = qobject_cast<TDBProgressForm*>(watched)) {
            if (event->type() == QEvent::Show)
                shown = true;
            // Reading only on a Hide after a Show keeps the -1 defaults when the window never
            // appeared.
            if (event->type() == QEvent::Hide && shown) {
                position = progress->Position();
                maximum = progress->Maximum();
            }
        }
        // Returning false passes every event on unchanged, so watching never alters the start-up
        // under test.
        return false;
    }
};

using TMainFormStartUpTest = StartUpFixture;

TEST_F(TMainFormStartUpTest, FirstStartSetsUpEverythingAndASecondStartChangesNothing)
{
    // The single Yes answers the one question expected below, whether to create the missing
    // working folder.
    notifications_.ScriptAnswers({Answer::Yes});
    {
        // The watcher lives only in this block, so its filter is gone before the second start.
        ProgressWatch progress;
        ASSERT_TRUE(Start().StartUpCompleted());
        EXPECT_TRUE(progress.shown);
        // Position 1 of maximum 1 means the bar had reached its end before the window hid.
        EXPECT_EQ(progress.position, 1);
        EXPECT_EQ(progress.maximum, 1);
    }
    ASSERT_EQ(notifications_.Questions().size(), 1u);
    // The question names the parent folder of the working file, followed by a slash.
    EXPECT_EQ(notifications_.Questions()[0].text,
              "Directory: \n" + WorkingPath().parent_path().string() +
                  "/\nDoesn't exists! Would you like to create this directory?");
    const std::string ini = Bytes(SettingsPath());
    EXPECT_NE(ini.find("Optional Path=" + WorkingPath().string()), std::string::npos) << ini;
    EXPECT_NE(ini.find("ParadoxImported=1"), std::string::npos) << ini;
    EXPECT_TRUE(Bytes(DefaultPath()) == EmbeddedDefault());
    // Both files must list the same protocol names with the same counts, showing the working file
    // received the default protocols.
    EXPECT_EQ(RunSqliteTool(WorkingPath(), "SELECT Name, COUNT(*) FROM KorvelQVXProtocol GROUP BY Name;"),
              RunSqliteTool(DefaultPath(), "SELECT Name, COUNT(*) FROM KorvelQVXProtocol GROUP BY Name;"));

    // Ends the first window before taking the snapshot, so the second start begins as a fresh run.
    form_.reset();
    const std::string workingBefore = Bytes(WorkingPath());
    const std::string defaultBefore = Bytes(DefaultPath());
    // Cleared so the empty check after the second start sees only that start's messages.
    notifications_.Clear();
    {
        ProgressWatch progress;
        ASSERT_TRUE(Start().StartUpCompleted());
        // With the data already in place, the second start must not show the progress window at
        // all.
        EXPECT_FALSE(progress.shown);
    }
    form_.reset();
    EXPECT_TRUE(notifications_.Texts().empty());
    EXPECT_TRUE(Bytes(WorkingPath()) == workingBefore);
    EXPECT_TRUE(Bytes(DefaultPath()) == defaultBefore);
}

TEST_F(TMainFormStartUpTest, AMissingOrCutShortDefaultDatabaseIsWrittenAgain)
{
    notifications_.ScriptAnswers({Answer::Yes});
    ASSERT_TRUE(Start().StartUpCompleted());
    const std::string embedded = EmbeddedDefault();

    // A missing default copy must be written again, byte for byte equal to the embedded one.
    std::filesystem::remove(DefaultPath());
    ASSERT_TRUE(Start().StartUpCompleted());
    EXPECT_TRUE(Bytes(DefaultPath()) == embedded);

    // Truncating to 1500 bytes leaves a cut-short file, which must also be replaced in full.
    std::filesystem::resize_file(DefaultPath(), 1500);
    ASSERT_TRUE(Start().StartUpCompleted());
    EXPECT_TRUE(Bytes(DefaultPath()) == embedded);
    // The rewritten default file must keep write permission for its owner.
    EXPECT_EQ(std::filesystem::status(DefaultPath()).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::owner_write);
}

TEST_F(TMainFormStartUpTest, RefusingTheFolderEndsStartUpWithoutADatabase)
{
    notifications_.ScriptAnswers({Answer::No});
    EXPECT_FALSE(Start().StartUpCompleted());
    // After a No, the folder must not have been made.
    EXPECT_FALSE(std::filesystem::exists(WorkingPath().parent_path()));
}

TEST_F(TMainFormStartUpTest, AWorkingFileThatIsNoDatabaseEndsWithNotValid)
{
    const std::filesystem::path path = dataHome_.Path() / "notes.s3db";
    // 4096 bytes of 'x': a file with content but no database header.
    dataHome_.Write("notes.s3db", std::string(4096, 'x'));
    // Settings are written as an INI section with CRLF line ends, pointing the working path at
    // that file.
    program_.Write("settings.ini", "[Database]\r\nOptional Path=" + path.string() + "\r\n");

    EXPECT_FALSE(Start().StartUpCompleted());
    ASSERT_FALSE(notifications_.Notices().empty());
    EXPECT_EQ(notifications_.Notices().back().text, "Directory: " + path.string() + " is not valid!");
    EXPECT_EQ(notifications_.Notices().back().icon, NoticeIcon::Error);
    // The refused file must be left exactly as it was.
    EXPECT_TRUE(Bytes(path) == std::string(4096, 'x'));
}

TEST_F(TMainFormStartUpTest, ADamagedOrForeignWorkingFileEndsWithNotValidAndOneReason)
{
    const struct {
        const char* name;
        void (*make)(SqliteTestFile& file);
        const char* reason;
    } cases[] = {
        {"damaged", MakeDamagedGroupsFile, "is damaged (database disk image is malformed)"},
        // Found by the load itself, which reads the tests it needs.
        {"damaged working file", MakeDamagedWorkingFile, "is damaged (database disk image is malformed)"},
        {"foreign", MakeForeignFile, "belongs to another program"},
        {"foreign-groups", MakeForeignGroupsFile, "belongs to another program"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.name);
        // Each case gets its own file, named after the case.
        SqliteTestFile file(std::string(refused.name) + ".s3db");
        refused.make(file);
        const std::string before = Bytes(file.Path());
        program_.Write("settings.ini", "[Database]\r\nOptional Path=" + file.PathText() + "\r\n");
        // Cleared per case, so the count of exactly one notice concerns only this start.
        notifications_.Clear();

        EXPECT_FALSE(Start().StartUpCompleted());
        ASSERT_EQ(notifications_.Texts().size(), 1u);
        const Notice notice = notifications_.Notices().front();
        // rfind with position 0 is a starts-with check: the notice must open with the not-valid
        // line and a blank line, with the reason after it.
        EXPECT_EQ(notice.text.rfind("Directory: " + file.PathText() + " is not valid!\n\n", 0), 0u) << notice.text;
        EXPECT_NE(notice.text.find(refused.reason), std::string::npos) << notice.text;
        EXPECT_EQ(notice.icon, NoticeIcon::Error);
        // The window is ended before the bytes are compared and before the next case starts.
        form_.reset();
        EXPECT_TRUE(Bytes(file.Path()) == before);
    }
}

TEST_F(TMainFormStartUpTest, AnEmptyFileIsSetUpAndAnOlderLayoutUpgraded)
{
    const struct {
        const char* name;
        const char* sql; // empty: a file of no bytes
    } cases[] = {
        {"empty", ""},
        {"older", "CREATE TABLE Groups (ID integer primary key not null, Name varchar(50), ContactLastName varchar(50), "
                  "ContactFirstName varchar(25), ContactPhone varchar(20), ContactEmail varchar(50), Created double, "
                  "AdditionalInfo text);"
                  "CREATE TABLE KorvelQVXTests (ID integer primary key not null, PersonID integer, Created double, "
                  "Name varchar(50), Supervisor varchar(50), AdditionalInfo text, PersonWeight double, BrakeWeight "
                  "integer, TestDuration integer, FlyWheelLog blob, HeartRateLog blob, Inertia integer);"
                  "INSERT INTO KorvelQVXTests (ID, PersonID, Created) VALUES (1, 1, 40000.0);"
                  "INSERT INTO Groups (ID, Name) VALUES (1, 'Sprinters');"},
    };
    for (const auto& accepted : cases) {
        SCOPED_TRACE(accepted.name);
        SqliteTestFile file(std::string(accepted.name) + ".s3db");
        // An empty sql string selects the zero-byte case: the temporary ofstream creates the file
        // and closes it at the end of the statement.
        if (*accepted.sql)
            file.Exec(accepted.sql);
        else
            std::ofstream(file.Path(), std::ios::binary);
        // Drops the test's own connection before start-up opens the file.
        file.Disconnect();
        program_.Write("settings.ini", "[Database]\r\nOptional Path=" + file.PathText() + "\r\n");
        notifications_.Clear();

        ASSERT_TRUE(Start().StartUpCompleted());
        form_.reset();
        EXPECT_TRUE(notifications_.Texts().empty());
        // Both an empty file and the older layout must end with ten tables.
        EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), 10);
        EXPECT_EQ(file.QueryText("SELECT Name FROM KorvelQVXProtocol"), "Wingate Original");
        // The older file's single test row must gain ProtocolID 0 and SamplingMagnets 1, giving
        // "0/1"; the empty file has no tests, and group_concat over no rows is NULL, which the
        // test expects QueryText to read as an empty string.
        EXPECT_EQ(file.QueryText("SELECT group_concat(ProtocolID || '/' || SamplingMagnets) FROM KorvelQVXTests"),
                  *accepted.sql ? "0/1" : "");
    }
}

TEST_F(TMainFormStartUpTest, ASharedDataFolderPathIsTestedMadeAndOpenedUnderOneName)
{
    // Points ALLUSERSPROFILE at the temporary data home so the %ALLUSERSPROFILE% placeholder in
    // the settings expands inside it.
    setenv("ALLUSERSPROFILE", dataHome_.Path().c_str(), 1);
    program_.Write("settings.ini", "[Database]\r\nOptional Path=%ALLUSERSPROFILE%\\Shared\\qel.s3db\r\n");
    notifications_.ScriptAnswers({Answer::Yes});

    EXPECT_TRUE(Start().StartUpCompleted());
    // Unset before the assertions, so a failing one cannot leave the variable set for later tests.
    unsetenv("ALLUSERSPROFILE");
    ASSERT_EQ(notifications_.Questions().size(), 1u);
    // The question shows the expanded folder written with forward slashes.
    EXPECT_NE(notifications_.Questions()[0].text.find(dataHome_.Path().string() + "/Shared/"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dataHome_.Path() / "Shared" / "qel.s3db"));
    form_.reset();
    // After the window ends, the settings must still hold the path in its unexpanded placeholder
    // form.
    EXPECT_NE(Bytes(SettingsPath()).find("Optional Path=%ALLUSERSPROFILE%\\Shared\\qel.s3db"), std::string::npos);
}

} // namespace
