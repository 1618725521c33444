#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "BrowserCommands.h"
#include "BrowserList.h"
#include "BrowserMenus.h"
#include "CQelTest.h"
#include "EnabledCommands.h"
#include "MainBrowser.h"
#include "TestContainer.h"

namespace Ui {
class TMainBrowserForm;
}
class CQelGroup;
class CQelPerson;
class ExportDialogs;
class MainWindowHost;
class QELDBTreeView;
class QMenu;
class QTreeView;

// The pane below the main window's tool bar: the database tree on the left,
// and on the right an information column and the list of what the tree's
// node holds (all groups, a group's persons, a person's tests or the test
// container). Which of the main window's commands the view and the
// selection allow, and what the user asks of other windows (analyses,
// comparisons, the synchronisation, the import), go out as signals that the
// main window connects. The browser holds the tree and the test container,
// shows the views and wires its parts: the content list (BrowserList), the
// menus (BrowserMenus) and what the commands do (BrowserCommands).
class TMainBrowserForm : public QWidget, public MainBrowser, public CommandedBrowser {
    Q_OBJECT
public:
    // The main window (null for none) shows the tree's status texts.
    TMainBrowserForm(QWidget* owner, MainWindowHost* mainWindow);
    ~TMainBrowserForm() override;

    // Makes a new tree that selects the group or person (-1 for none).
    void RebuildTree(std::int32_t groupID, std::int32_t personID) override;
    // Empties the container, reloads every record from the data manager's
    // own connection and rebuilds the tree with the selected group or
    // person kept (Refresh, the change poll, Synchronize).
    void RebuildKeepingSelection() override;
    // The same around a reload of the caller's (Change Database, import).
    void RebuildKeepingSelection(const std::function<void()>& reload) override;

    void ShowDatabaseView() override;
    void ShowGroupView(CQelGroup* group) override;
    void ShowPersonView(CQelPerson* person) override;
    void ShowContainerView() override;

    // What the main window asks of its browser.
    void EmptyTestContainer() override { container_.Clear(); }
    void SetContentsVisible(bool visible) override;
    void ShowPersonView() override;
    void AddGroup() override { commands_->AddGroup(); }
    void EditGroup() override { commands_->EditGroup(); }
    void AddPerson() override { commands_->AddPerson(false); }
    void EditPerson() override { commands_->EditPerson(); }
    void Remove() override { RemoveSelected(); }
    void Analyse() override { AnalyseSelected(); }
    void Compare() override;
    void Synchronize() override { SynchronizeDatabases(); }

    BrowserView GetViewMode() const override { return view_; }
    // What the last enabledCommandsChanged sent.
    const EnabledCommands& Enabled() const { return enabled_; }
    QELDBTreeView* Tree() const override { return tree_; }
    QWidget& Widget() override { return *this; }
    TestContainer& Container() override { return container_; }
    void EmptyContainer() { container_.Clear(); }
    // Drops the list's rows while the records under them go; the next view
    // shown fills it again.
    void EmptyList() override { list_->Empty(view_); }
    // Drops the entries whose tests the data manager no longer holds.
    void PruneContainer() override;

    // The content list ContentsDrawTree.
    QTreeView* List() const override;
    // The tests of the rows under the list's header, in list order.
    std::vector<CQelTest*> TestsUnderHeader() const override;

    // Commands of the main window's tool bar.
    void AnalyseSelected() { commands_->AnalyseSelected(); }
    void RemoveSelected() { commands_->RemoveSelected(); }
    void CompareGroup() { commands_->Compare(BrowserView::Group); }
    void ComparePerson() { commands_->Compare(BrowserView::Person); }
    void CompareContainer() { commands_->Compare(BrowserView::Container); }
    void ChangeDatabase() override { commands_->ChangeDatabase(); }
    void SynchronizeDatabases();
    void Refresh();

    // What Change Database asks the user for: the database file to open,
    // or empty when the user cancels. The file dialog unless set.
    void SetDatabaseFileChooser(std::function<QString(const QString& folder)> choose);
    // The dialogs of Export All's save step; the system's unless set. Not
    // owned.
    void SetExportDialogs(ExportDialogs* dialogs) { commands_->SetExportDialogs(dialogs); }

    // The popup menu for a row, prepared as on a right click (null for none).
    QMenu* PopupMenuFor(const QModelIndex& index);
    QMenu* Menu(const char* objectName) const;

    // The list's rows that are selected, in list order.
    std::vector<const BrowserRowData*> SelectedRows() const override;

signals:
    // The view or the list's selection changed what the main window's
    // commands may do.
    void enabledCommandsChanged(const EnabledCommands& enabled);
    // The tree's selection (see QELDBTreeView), and none while the records
    // are reloaded.
    void selectionChanged(CQelGroup* group, CQelPerson* person);
    // The test's bouts are loaded; the window copies what it shows.
    void boutAnalysisRequested(CQelTest* test, bool metric);
    void singleTestAnalysisRequested(CQelTest* test, bool metric);
    // The tests of the current view in list order, without their bouts:
    // the comparison reads them as it goes.
    void compareRequested(BrowserView view, const std::vector<CQelTest*>& tests);
    void synchronizeRequested();
    void importRequested();
    // Another database file is open now and may lack the default protocols.
    void databaseChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The menus' items run the commands below; BrowserCommands carries them
    // out.
    BrowserMenus::Commands MenuCommands();
    void SetView(BrowserView view);
    void ForgetRecords();
    void SetTypeText(const std::string& text, bool sizeByLength);
    void ContentsDrawTreeHeaderClick(int column);
    void ContentsDrawTreeChange();
    void ContentsDrawTreeDblClick(const QModelIndex& index);
    void MoreSpeedButtonClick();
    void ContentsDrawTreeGetPopupMenu(const QPoint& position);
    void AnalyseRow(const BrowserRowData& row) { commands_->AnalyseRow(row); }
    void RemoveSelectedTests() { commands_->RemoveSelectedTests(); }
    // The menus' items, by the menu they sit in where two menus hold the
    // same item.
    void AnalyzeButtonClick() { AnalyseSelected(); }
    void AnalyzeMenuItemClick() { AnalyseSelected(); }
    void RemoveMenuItemClick() { RemoveSelectedTests(); }
    void BrowseDBSpeedButtonClick() { ChangeDatabase(); }
    void SyncSpeedButtonClick() { SynchronizeDatabases(); }
    void RefreshSpeedButtonClick() { Refresh(); }
    void ConvertSpeedButtonClick() { emit importRequested(); }
    void AddGroupItemClick() { commands_->AddGroup(); }
    void RemoveGroupItemClick() { commands_->RemoveGroup(); }
    void RemoveGroup2ItemClick() { commands_->RemoveGroup(); }
    void AddGroupsTeststoContainer1Click() { commands_->AddGroupsTestsToContainer(); }
    void ExportAllGroupsResults1Click() { commands_->ExportAllOfGroup(); }
    void EditGroupItemClick() { commands_->EditGroup(); }
    void AddPersonItemClick() { commands_->AddPerson(true); }
    void RemovePersonItemClick() { commands_->RemovePerson(); }
    void RemovePerson2ItemClick() { commands_->RemovePerson(); }
    void AddPersonsTeststoContainer1Click() { commands_->AddPersonsTestsToContainer(); }
    void ExportAllResults1Click() { commands_->ExportAllOfPerson(); }
    void EditPersonItemClick() { commands_->EditPerson(); }
    void AddTesttoContainer1Click() { commands_->AddTestsToContainer(); }
    void AddAllTeststoContainer1Click() { commands_->AddAllTestsToContainer(); }
    void RemoveContainerMenuItemClick() { commands_->RemoveFromContainer(); }
    void RemoveAllContainerMenuItemClick() { commands_->EmptyContainer(); }
    void PersonPopupMenuPopup();
    void ChangeProtocolItemClick(std::int32_t protocolID) { commands_->AssignProtocol(protocolID); }
    void MergeTestsItemClick(std::int32_t protocolID) { commands_->MergeIntoProtocol(protocolID); }
    void SetEnabledCommands(const EnabledCommands& enabled);

    std::unique_ptr<Ui::TMainBrowserForm> ui;
    MainWindowHost* mainWindow_;
    std::unique_ptr<BrowserList> list_;
    QELDBTreeView* tree_ = nullptr;
    BrowserView view_ = BrowserView::Database;
    EnabledCommands enabled_;
    TestContainer container_;
    std::unique_ptr<BrowserMenus> menus_;
    std::unique_ptr<BrowserCommands> commands_;
};
