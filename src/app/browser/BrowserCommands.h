#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "BrowserRowData.h"

class BrowserList;
class CQelTest;
class ExportDialogs;
class QELDBTreeView;
class TMainBrowserForm;

// What the browser's popup menus, its double click and the main window's
// tool bar do with the rows selected in the content list: analyse them,
// remove them, hand them to the tree's group and person commands, gather
// tests in the test container, assign or merge single tests into a
// protocol, export all results and compare; and Change Database. The
// browser keeps the names of these commands and hands them here; the
// requests for other windows go out as the browser's signals.
class BrowserCommands {
public:
    BrowserCommands(TMainBrowserForm& browser, BrowserList& list);

    // The dialogs of Export All's save step; the system's unless set. Not
    // owned.
    void SetExportDialogs(ExportDialogs* dialogs) { exportDialogs_ = dialogs; }

    void AnalyseSelected();
    // Reads the test's bouts first unless the caller already did.
    void AnalyseRow(const BrowserRowData& row, bool boutsLoaded = false);

    // By the view: the group, the person or the tests.
    void RemoveSelected();
    void RemoveSelectedTests();

    // The tree's group and person commands. Some first select the first
    // selected row's group or person in the tree.
    void AddGroup();
    void EditGroup();
    void RemoveGroup();
    void AddPerson(bool selectStep);
    void EditPerson();
    void RemovePerson();

    void AddGroupsTestsToContainer();
    void AddPersonsTestsToContainer();
    void AddTestsToContainer();
    void AddAllTestsToContainer();
    void RemoveFromContainer();
    void EmptyContainer();

    void AssignProtocol(std::int32_t protocolID);
    void MergeIntoProtocol(std::int32_t protocolID);

    void ExportAllOfGroup();
    void ExportAllOfPerson();

    // Hands the tests of the view, in list order and with their bouts read,
    // to a comparison; says so when there are none.
    void Compare(BrowserView view);

    // Opens the chosen file beside the working one and, when it can be
    // worked in, makes it the working database and rebuilds the browser.
    void ChangeDatabase();
    // What Change Database asks the user for: the database file to open,
    // or empty when the user cancels. The file dialog unless set.
    void SetDatabaseFileChooser(std::function<QString(const QString& folder)> choose)
    {
        chooseDatabaseFile_ = std::move(choose);
    }

private:
    // Selects the first selected row's record in the tree.
    void SelectStep();
    QELDBTreeView* Tree() const;
    // Runs a command of the tree; a browser without its tree does nothing.
    void OnTree(const std::function<void(QELDBTreeView&)>& command);
    std::vector<CQelTest*> SelectedTests() const;
    // The person view or the container view anew.
    void ShowTestViewAgain();
    void ShowPersonViewAgain();

    TMainBrowserForm& browser_;
    BrowserList& list_;
    ExportDialogs* exportDialogs_ = nullptr;
    std::function<QString(const QString& folder)> chooseDatabaseFile_;
};
