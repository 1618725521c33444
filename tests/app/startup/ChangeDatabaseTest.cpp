#include <gtest/gtest.h>

#include "ChangeDatabaseFixture.h"
#include "CQelPerson.h"

namespace {

using ChangeDatabaseTest = ChangeDatabaseFixture;

// Another copy of the program, starting on the same new file, stores the
// default protocols between this copy's load of the file and its own copy:
// this copy finds them stored and reloads everything. That reload must not
// read the person selected in the old file, whose record the change of
// database has freed (the sanitizer build reports such a read).
TEST_F(ChangeDatabaseTest, ProtocolsStoredMeanwhileByAnotherCopyReloadWithoutTheOldSelection)
{
    QELDBTreeView& tree = *browser->Tree();
    tree.selectionModel()->setCurrentIndex(Node(true), QItemSelectionModel::ClearAndSelect);
    ASSERT_NE(form->SelectedPerson(), nullptr);
    // Runs in place of the main window's own copy, which it calls last.
    QObject::disconnect(browser, &TMainBrowserForm::databaseChanged, form, nullptr);
    QObject::connect(browser, &TMainBrowserForm::databaseChanged, form, [this] {
        newFile.Exec("ATTACH '" + DefaultPath().string() + "' AS d;"
                     "INSERT INTO KorvelQVXProtocol SELECT * FROM d.KorvelQVXProtocol; DETACH d;");
        form->CopyDefaultProtocols();
    });

    browser->ChangeDatabase();
    EXPECT_TRUE(notifications_.Texts().empty());
    EXPECT_EQ(Manager().GetDatabase()->GetPath(), newFile.PathText());
    EXPECT_EQ(newFile.QueryInt("SELECT COUNT(*) FROM KorvelQVXProtocol"), 1);
    EXPECT_EQ(Manager().GetProtocols().size(), 1u);
    EXPECT_EQ(form->SelectedPerson(), nullptr);
}

} // namespace
