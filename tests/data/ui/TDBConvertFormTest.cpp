/*
 * Drives the database conversion form through its named controls. It checks the folder it offers
 * and how it turns a typed or chosen path into a folder, and the groups and other checkboxes that
 * decide WithTests. It also covers the progress bar and label, and a whole import of an old-format
 * folder into a fresh SQLite file through a data manager. Each test builds its own form without a
 * parent, and screenshots are saved along the way.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <memory>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "Controls.h"
#include "ModalDriver.h"
#include "NotificationRecorder.h"
#include "OldDatabaseFolder.h"
#include "QtWait.h"
#include "SqliteTestFile.h"
#include "TDBConvertForm.h"
#include "TempDir.h"

TEST(TDBConvertFormTest, OffersTheDefaultFolderAndKeepsGroupsChecked)
{
    TDBConvertForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), "Database Conversion");
    EXPECT_EQ(Control<QLineEdit>(form, "DirEdit").text(), TDBConvertForm::DefaultFolder());
    EXPECT_TRUE(TDBConvertForm::DefaultFolder().endsWith("/QelDB20/"));

    auto& groups = Control<QCheckBox>(form, "GroupsCheckBox");
    auto& other = Control<QCheckBox>(form, "OtherCheckBox");
    // Clicking the groups box leaves it checked, so groups cannot be left out. The other box
    // starts checked, toggles normally, and WithTests follows it.
    groups.click();
    EXPECT_TRUE(groups.isChecked());
    other.click();
    EXPECT_FALSE(other.isChecked());
    EXPECT_FALSE(form.WithTests());
    other.click();
    EXPECT_TRUE(form.WithTests());
    form.show();
    SaveScreenshot(form, "TDBConvertForm");
    EXPECT_TRUE(KeepsItsSize(form));
}

TEST(TDBConvertFormTest, ProgressGrowsItsMaximumBeforeThePosition)
{
    TDBConvertForm form(nullptr);
    auto& bar = Control<QProgressBar>(form, "ProgressBar");
    // QProgressBar refuses a value outside its range and has a default maximum of 100. Had the
    // position been set first, 150 would have been refused, so reading 150 proves the maximum went
    // in first.
    form.SetProgress(150, 200);
    EXPECT_EQ(bar.value(), 150);
    EXPECT_EQ(bar.maximum(), 200);
    form.SetProgress(3, 10);
    EXPECT_EQ(bar.value(), 3);
    EXPECT_EQ(bar.maximum(), 10);
    form.SetProgressText("Persons");
    EXPECT_EQ(Control<QLabel>(form, "ProgressLabel").text(), "Persons");
}

TEST(TDBConvertFormTest, TheFolderIsTakenWithOrWithoutItsSeparatorOrFromAChosenFile)
{
    TempDir old;
    TDBConvertForm form(nullptr);
    auto& edit = Control<QLineEdit>(form, "DirEdit");
    const QString folder = QString::fromStdString(old.Path().string());
    edit.setText(folder);
    // A bare folder gains a trailing separator. A text naming a file keeps only that file's
    // folder, so both texts give the same result.
    EXPECT_EQ(form.Folder(), folder + "/");
    edit.setText(folder + "/GROUPS.DB");
    EXPECT_EQ(form.Folder(), folder + "/");

    // The file has to exist for the dialog's answer to name it. The edit is cleared first, so its
    // final text can only come from the chosen file's folder.
    old.Write("GROUPS.DB", "");
    WhenModalIs<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Select old database");
        AnswerFileDialog(dialog, folder + "/GROUPS.DB");
    });
    edit.clear();
    Control<QToolButton>(form, "DirButton").click();
    EXPECT_EQ(edit.text(), folder + "/");
}

TEST(TDBConvertFormTest, RunsTheImportAsAProgressWindow)
{
    NotificationRecorder notes;
    TempDir old;
    // One old group and one person in it. Only the number of persons stored is checked afterwards.
    WriteOldGroups(old.Path(), {{1, "Runners", "Anna", "Berg"}});
    WriteOldPersons(old.Path(), {{10, 1, "Eva", "Eklund", "F", 31000, 61500, 168}});
    SqliteTestFile file;
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    ASSERT_TRUE(database->Open(file.PathText()));
    CQelBDataManager manager(std::move(database));

    TDBConvertForm form(nullptr);
    Control<QLineEdit>(form, "DirEdit").setText(QString::fromStdString(old.Path().string()));
    // The import runs to completion inside RunImport. After it the other box stays disabled, the
    // form is application modal, and the label shows Tests as the last step.
    EXPECT_TRUE(form.RunImport(manager));
    EXPECT_FALSE(Control<QCheckBox>(form, "OtherCheckBox").isEnabled());
    EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(Control<QLabel>(form, "ProgressLabel").text(), "Tests");
    SaveScreenshot(form, "TDBConvertForm-importing");
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM Persons"), 1);
    // The recorder caught no notice, so the import showed no message at all.
    EXPECT_TRUE(notes.Texts().empty());
}
