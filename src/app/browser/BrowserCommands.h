#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "BrowserRowData.h"
#include "CQelTest.h"
#include "TreeBrowser.h"

class BrowserList;
class ExportDialogs;
class QELDBTreeView;
class QWidget;

// What the browser's commands need of it, beyond what its tree needs.
class CommandedBrowser : public TreeBrowser {
public:
    virtual BrowserView GetViewMode() const = 0;
    virtual QELDBTreeView* Tree() const = 0;
    // The tree's selected person's tests anew.
    virtual void ShowPersonView() = 0;
    using TreeBrowser::ShowPersonView;
    // Empties the container, reloads every record around the caller's
    // reload and rebuilds the tree with the selected group or person kept.
    virtual void RebuildKeepingSelection(const std::function<void()>& reload) = 0;
    // The same around a reload of every record from the file as it is.
    virtual void RebuildKeepingSelection() = 0;
    // The parent of the commands' dialogs.
    virtual QWidget& Widget() = 0;
};

// What the browser's popup menus, its double click and the main window's
// tool bar do with the rows selected in the content list: analyse them,
// remove them, hand them to the tree's group and person commands, gather
// tests in the test container, assign or merge single tests into a
// protocol, export all results and compare; and Change Database. The
// browser keeps the names of these commands and hands them here, and sends
// on the requests for other windows.
class BrowserCommands : public QObject {
    Q_OBJECT
public:
    BrowserCommands(CommandedBrowser& browser, BrowserList& list);

    // The dialogs of Export All's save step; the system's unless set. Not
    // owned.
    void SetExportDialogs(ExportDialogs* dialogs) { exportDialogs_ = dialogs; }

    void AnalyseSelected();
    void AnalyseRow(const BrowserRowData& row);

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
    // to a comparison; says so when there are none. A test another copy
    // removed is told as Analyse tells it, and nothing is compared.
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

signals:
    // The test's bouts are loaded.
    void boutAnalysisRequested(CQelTest* test, bool metric);
    void singleTestAnalysisRequested(CQelTest* test, bool metric);
    // The tests of the view in list order, without their bouts: the
    // comparison reads them as it goes.
    void compareRequested(BrowserView view, const std::vector<CQelTest*>& tests);
    // Another database file is open now.
    void databaseChanged();

private:
    // Reads the test's bouts first unless the caller already did.
    void OpenAnalysis(const BrowserRowData& row, bool boutsLoaded);
    // Whether every test is still in the file. A test another copy removed
    // since the list was made is told, and the views are rebuilt from the
    // file: a command shows nothing that is gone and stores none of it again.
    bool StillStored(const std::vector<CQelTest*>& tests, const char* notDone);
    // Selects the first selected row's record in the tree.
    void SelectStep();
    QELDBTreeView* Tree() const;
    // Runs a command of the tree; a browser without its tree does nothing.
    void OnTree(const std::function<void(QELDBTreeView&)>& command);
    std::vector<CQelTest*> SelectedTests() const;
    // The person view or the container view anew.
    void ShowTestViewAgain();

    CommandedBrowser& browser_;
    BrowserList& list_;
    ExportDialogs* exportDialogs_ = nullptr;
    std::function<QString(const QString& folder)> chooseDatabaseFile_;
};
