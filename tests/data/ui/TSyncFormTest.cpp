#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "Controls.h"
#include "ModalDriver.h"
#include "NotificationRecorder.h"
#include "QtWait.h"
#include "Settings.h"
#include "SqliteTestFile.h"
#include "TSyncForm.h"
#include "TempDir.h"
#include "TempProgramFolder.h"

namespace {

std::unique_ptr<CQelBDataManager> OpenManager(const std::string& path)
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    EXPECT_TRUE(database->Open(path));
    return std::make_unique<CQelBDataManager>(std::move(database));
}

class TSyncFormTest : public ::testing::Test {
protected:
    TSyncFormTest()
    {
        folder.Write("settings.ini", "");
        Settings::Instance().Load();
        current = OpenManager(file.PathText());
        CQelGroup group;
        group.SetName("Runners");
        CQelPerson person(current->AddGroup(group));
        person.SetLastName("Eklund");
        person.SetFirstName("Eva");
        CQelTest test(current->AddPerson(person));
        test.SetCreated(38412.5);
        current->AddTest(test);
    }
    ~TSyncFormTest() override { Settings::Instance().Load(); }

    std::string Target(int n) const { return (targets / ("target" + std::to_string(n) + ".s3db")).string(); }

    // The browse dialog as the button runs it; the choice itself goes in
    // through AddTarget, as the dialog hands it over.
    void Browse(TSyncForm& form, const std::string& path)
    {
        QString title;
        QStringList filters;
        WhenModalIs<QFileDialog>([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            filters = dialog.nameFilters();
            dialog.reject();
        });
        Control<QToolButton>(form, "BrowseButton").click();
        EXPECT_EQ(title, "Load database");
        EXPECT_EQ(filters, QStringList{"SQLite-database files (*.s3db)"});
        form.AddTarget(QString::fromStdString(path));
    }

    QString Root(const TSyncForm& form)
    {
        QAbstractItemModel* model = Control<QTreeView>(form, "DBTreeView").model();
        return model->rowCount() == 0 ? QString() : model->index(0, 0).data().toString();
    }

    TempProgramFolder folder;
    NotificationRecorder notes;
    SqliteTestFile file;
    TempDir targets;
    std::unique_ptr<CQelBDataManager> current;
};

} // namespace

TEST_F(TSyncFormTest, BrowsingSixFilesKeepsTheLastFiveAndClosingStoresThem)
{
    {
        TSyncForm form(nullptr, *current);
        EXPECT_EQ(form.Target(), nullptr);
        Browse(form, Target(1));
        for (int n = 2; n <= 6; ++n)
            form.AddTarget(QString::fromStdString(Target(n)));
        auto& combo = Control<QComboBox>(form, "DBComboBox");
        ASSERT_EQ(combo.count(), 5);
        EXPECT_EQ(combo.itemText(0).toStdString(), Target(2));
        EXPECT_EQ(combo.currentIndex(), 4);
        EXPECT_EQ(Root(form).toStdString(), Target(6));
        Control<QPushButton>(form, "CloseSpeedButton").click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    const RecentDatabaseList recent = Settings::Instance().GetRecentDatabases();
    EXPECT_EQ(recent[0], Target(2));
    EXPECT_EQ(recent[4], Target(6));
    EXPECT_EQ(Settings::Instance().SyncSelection, 4);

    // Opened again, the selection opens its target.
    TSyncForm again(nullptr, *current);
    ASSERT_NE(again.Target(), nullptr);
    EXPECT_EQ(Root(again).toStdString(), Target(6));
}

TEST_F(TSyncFormTest, ASelectionOutsideTheListOpensNoTarget)
{
    for (int selection : {-1, 7}) {
        Settings::Instance().SetRecentDatabases({Target(1), Target(2), "", "", ""});
        Settings::Instance().SyncSelection = selection;
        TSyncForm form(nullptr, *current);
        EXPECT_EQ(form.Target(), nullptr) << selection;
        EXPECT_EQ(Control<QComboBox>(form, "DBComboBox").count(), 2);
    }
}

TEST_F(TSyncFormTest, AMissingFolderOrAFileThatIsNoDatabaseKeepsOrClearsTheTarget)
{
    TSyncForm form(nullptr, *current);
    form.AddTarget(QString::fromStdString(Target(1)));
    ASSERT_NE(form.Target(), nullptr);
    const std::string missing = (targets / "gone" / "x.s3db").string();
    form.OpenTarget(QString::fromStdString(missing));
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"Cannot load database '" + missing +
                                                      "'. Directory doesn't exist!"});
    EXPECT_EQ(Root(form).toStdString(), Target(1));

    notes.Clear();
    targets.Write("text.s3db", "this is not a database, just some text long enough to be read as a header");
    form.OpenTarget(QString::fromStdString((targets / "text.s3db").string()));
    EXPECT_EQ(form.Target(), nullptr);
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"file is not a database"});
}

TEST_F(TSyncFormTest, ExportFillsTheTargetAndCloseDoesNothingDuringTheRun)
{
    {
        TSyncForm form(nullptr, *current);
        form.AddTarget(QString::fromStdString(Target(1)));
        form.show();
        SaveScreenshot(form, "TSyncForm-empty-target");
        bool closedDuringRun = false;
        QString info;
        QTimer::singleShot(0, &form, [&] {
            info = Control<QLabel>(form, "InfoLabel").text();
            form.close();
            Control<QPushButton>(form, "CloseSpeedButton").click();
            closedDuringRun = !form.isVisible();
        });
        Control<QPushButton>(form, "ExportSpeedButton").click();
        EXPECT_FALSE(closedDuringRun);
        EXPECT_EQ(info, "Groups 1/1, Persons 1/1");
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(notes.Texts().empty());
    }

    auto target = OpenManager(Target(1));
    EXPECT_EQ(target->CountPersons(), 1);
    EXPECT_EQ(target->CountTests(), 1);
    TSyncForm loaded(nullptr, *current);
    loaded.show();
    Control<QTreeView>(loaded, "DBTreeView").expandAll();
    EXPECT_EQ(Root(loaded).toStdString(), Target(1));
    SaveScreenshot(loaded, "TSyncForm");
}

TEST_F(TSyncFormTest, AFailedRunShowsItsDirectionsTextAndClosesWithOk)
{
    TSyncForm form(nullptr, *current);
    Control<QPushButton>(form, "ImportSpeedButton").click();
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"Error while importing!"});
    EXPECT_EQ(form.result(), QDialog::Accepted);

    notes.Clear();
    SqliteTestFile refusing("refusing.s3db");
    OpenManager(refusing.PathText());
    refusing.Exec("CREATE TRIGGER refuse BEFORE INSERT ON Groups BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    TSyncForm second(nullptr, *current);
    second.OpenTarget(QString::fromStdString(refusing.PathText()));
    Control<QPushButton>(second, "SyncSpeedButton").click();
    EXPECT_EQ(notes.Texts().back(), "Error while synchronizing!");
    EXPECT_EQ(refusing.QueryInt("SELECT COUNT(*) FROM Groups"), 0);
}
