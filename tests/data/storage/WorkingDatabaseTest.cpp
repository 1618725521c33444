/*
 * Tests how WorkingDatabase opens the program's file. It asks before making a missing folder,
 * binds the program-wide manager on Change and saves the path to the settings, and warns once for
 * each opening of a file that can only be read. The fixture gives each test a notification
 * recorder that plays scripted answers and records questions and notices, a temporary program
 * folder with its settings, and a scratch directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "NotificationRecorder.h"
#include "ReadOnlyFile.h"
#include "Settings.h"
#include "SqliteTestFile.h"
#include "TempProgramFolder.h"
#include "TestPersonFile.h"
#include "WorkingDatabase.h"

namespace {

// Settings of a program folder of their own; the program-wide manager lets
// go of whatever file a test bound it to.
class WorkingDatabaseTest : public ::testing::Test {
protected:
    ~WorkingDatabaseTest() override
    {
        // Binds the program-wide manager to a new SQLite database that is never opened, so no
        // later test finds it bound to a file that this test made.
        CQelBDataManager::Instance().SetDatabase(std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0"));
    }

    NotificationRecorder notes;
    TempProgramFolder program;
    Settings settings;
    TempDir place;
};

} // namespace

TEST_F(WorkingDatabaseTest, AMissingFolderIsMadeOnlyWhenTheUserAgrees)
{
    // Refusal first, then agreement, each in its own subfolder, so what the first pass did or did
    // not create cannot satisfy the second.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        const bool agreed = answer == Answer::Yes;
        SCOPED_TRACE(agreed);
        const std::filesystem::path folder = place.Path() / (agreed ? "agreed" : "refused");
        settings.SetDatabasePath((folder / "qel.s3db").string());
        // The recorder is cleared each pass, so the one-question check counts only this pass's
        // question.
        notes.Clear();
        notes.ScriptAnswers({answer});

        const std::unique_ptr<CaQelDatabase> database = WorkingDatabase::Open(settings);
        ASSERT_EQ(notes.Questions().size(), 1u);
        // The folder is named with a trailing slash, and the whole wording is compared as it
        // stands.
        EXPECT_EQ(notes.Questions()[0].text, "Directory: \n" + folder.string() +
                                                 "/\nDoesn't exists! Would you like to create this directory?");
        // Open gives null exactly when the user refuses, and neither answer adds a notice.
        EXPECT_EQ(database != nullptr, agreed);
        EXPECT_EQ(std::filesystem::is_directory(folder), agreed);
        EXPECT_EQ(notes.Notices().size(), 0u);
    }
}

TEST_F(WorkingDatabaseTest, ChangeBindsTheProgramToTheFileAndRemembersIt)
{
    SqliteTestFile file;
    WorkingDatabase::Opened opened = WorkingDatabase::OpenFile(file.PathText());
    ASSERT_NE(opened.database, nullptr);
    EXPECT_EQ(opened.verdict, WorkingFile::Verdict::Usable);

    // Change takes ownership of the opened database; the manager is then read back to see that it
    // holds this file.
    WorkingDatabase::Change(std::move(opened.database), file.PathText(), settings);
    EXPECT_EQ(CQelBDataManager::Instance().GetDatabase()->GetPath(), file.PathText());
    CQelGroup group;
    group.SetName("Sprinters");
    ASSERT_NE(CQelBDataManager::Instance().AddGroup(group), nullptr);
    EXPECT_EQ(file.QueryText("SELECT Name FROM Groups"), "Sprinters");
    // A new Settings object reads what Change stored, so the path outlives the fixture's object.
    EXPECT_EQ(Settings().GetDatabasePath(), file.PathText()); // saved for the next start
}

TEST_F(WorkingDatabaseTest, AFileThatCanOnlyBeReadIsSaidSoWhenItIsOpened)
{
    SqliteTestFile file;
    {
        const std::unique_ptr<CQelBDataManager> made = OpenTestManager(file);
        ASSERT_NE(AddTestGroup(*made, "Sprinters"), nullptr);
    }
    // The inner scope has already closed the manager that wrote the group; Disconnect lets go of
    // the helper's own hold before WorkingDatabase opens the file.
    file.Disconnect();
    WorkingDatabase::Opened writable = WorkingDatabase::OpenFile(file.PathText());
    ASSERT_NE(writable.database, nullptr);
    writable.database.reset();
    // A writable file opens without any message.
    EXPECT_TRUE(notes.Texts().empty());

    const ReadOnlyFile readOnly(file.Path());
    // At start-up and on Change Database alike, before anything is loaded.
    settings.SetDatabasePath(file.PathText());
    std::unique_ptr<CaQelDatabase> atStart = WorkingDatabase::Open(settings);
    ASSERT_NE(atStart, nullptr);
    const WorkingDatabase::Opened changed = WorkingDatabase::OpenFile(file.PathText());
    ASSERT_NE(changed.database, nullptr);
    const std::string said = WorkingDatabase::ReadOnlyText(file.PathText());
    EXPECT_EQ(said.rfind("The file \"" + file.PathText() + "\" can only be read", 0), 0u) << said;
    // Two notices, one from Open at start-up and one from OpenFile, each carrying the ReadOnlyText
    // warning.
    ASSERT_EQ(notes.Notices().size(), 2u);
    for (const Notice& notice : notes.Notices()) {
        EXPECT_EQ(notice.text, said);
        EXPECT_EQ(notice.icon, NoticeIcon::Warning);
    }

    // Reading it, the program works in it without another word.
    WorkingDatabase::Use(std::move(atStart));
    EXPECT_EQ(CQelBDataManager::Instance().GetGroups().size(), 1u);
    // Loading the read-only file shows its one group and adds no third notice.
    EXPECT_EQ(notes.Notices().size(), 2u);
}
