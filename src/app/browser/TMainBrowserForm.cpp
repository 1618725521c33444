/*
 * Runs the browser pane, with the group and person tree on the left and the list of rows on the
 * right, which shows the database, group, person or container view. Each Show call sets the view
 * through SetView, which takes the list's selection mode and the enabled commands from
 * kViewCommands and announces them to the main window; selecting rows then turns the remove and
 * analyse commands on or off. The tree is created anew by each RebuildTree and deleted when
 * records are forgotten. A reload must follow the order in RebuildKeepingSelection: note the
 * selection, empty the container, hide and forget, reload, rebuild and show. Menu actions and
 * command signals go through BrowserMenus and BrowserCommands, and the command signals are
 * forwarded as this form's own.
 */
#include "TMainBrowserForm.h"

#include "ui_TMainBrowserForm.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

#include "BrowserCommands.h"
#include "BrowserIcons.h"
#include "BrowserMenus.h"
#include "CQelBDataManager.h"
#include "CutItemToolTips.h"
#include "QELDBTreeView.h"
#include "Settings.h"
#include "WaitCursor.h"

namespace {

// Which of the main window's commands a view enables.
struct ViewCommands {
    BrowserView view;
    // Whether the list lets several rows be selected in that view.
    bool multiSelect;
    EnabledCommands enabled;
};

// One entry per view. The flags follow EnabledCommands' fields: addGroup, editGroup, addPerson,
// editPerson, remove, compare, analyse. The group view, for example, enables editGroup, addPerson
// and compare. Remove and analyse start off in every view; ContentsDrawTreeChange sets them from
// the selected row.
constexpr ViewCommands kViewCommands[] = {
    {BrowserView::Database, false, {true, false, false, false, false, false, false}},
    {BrowserView::Group, false, {false, true, true, false, false, true, false}},
    {BrowserView::Person, true, {false, false, false, true, false, true, false}},
    {BrowserView::Container, true, {false, false, false, false, false, true, false}},
};

// Shrinks the caption as it grows longer: 16 characters give 12 points, 18 give 11, 21 give 10,
// and 22 or more give 9.
int TypeLabelPoints(const QString& text)
{
    if (text.size() <= 16)
        return 12;
    if (text.size() <= 19)
        return 11;
    if (text.size() <= 21)
        return 10;
    return 9;
}

} // namespace

TMainBrowserForm::TMainBrowserForm(QWidget* owner, MainWindowHost* mainWindow)
    : QWidget(owner), ui(std::make_unique<Ui::TMainBrowserForm>()), mainWindow_(mainWindow)
{
    ui->setupUi(this);
    // std::max keeps the right pane's size at least 1 when the form is still narrow.
    ui->Splitter1->setSizes({201, std::max(1, width() - 204)});
    ui->Splitter1->setStretchFactor(1, 1);
    // The other database buttons stay hidden: the link's menu offers them.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->BrowseDBSpeedButton), static_cast<QWidget*>(ui->SyncSpeedButton),
                            static_cast<QWidget*>(ui->RefreshSpeedButton), static_cast<QWidget*>(ui->ConvertSpeedButton)})
        hidden->hide();
    ui->DatabaseImage->setPixmap(DatabasePicture(161, 177));

    // The menu actions capture this form, so the menus are built only after setupUi.
    menus_ = std::make_unique<BrowserMenus>(*this, MenuCommands());
    connect(ui->MoreSpeedButton, &QToolButton::clicked, this, &TMainBrowserForm::MoreSpeedButtonClick);

    QTreeView* list = ui->ContentsDrawTree;
    CutItemToolTips::Install(*list);
    // list_ must exist before ShowDatabaseView below, which fills it.
    list_ = std::make_unique<BrowserList>(*list);
    commands_ = std::make_unique<BrowserCommands>(*this, *list_);
    connect(commands_.get(), &BrowserCommands::boutAnalysisRequested, this, &TMainBrowserForm::boutAnalysisRequested);
    connect(commands_.get(), &BrowserCommands::singleTestAnalysisRequested, this,
            &TMainBrowserForm::singleTestAnalysisRequested);
    connect(commands_.get(), &BrowserCommands::compareRequested, this, &TMainBrowserForm::compareRequested);
    connect(commands_.get(), &BrowserCommands::databaseChanged, this, &TMainBrowserForm::databaseChanged);
    connect(list->header(), &QHeaderView::sectionClicked, this, &TMainBrowserForm::ContentsDrawTreeHeaderClick);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainBrowserForm::ContentsDrawTreeChange);
    connect(list, &QAbstractItemView::doubleClicked, this, &TMainBrowserForm::ContentsDrawTreeDblClick);
    connect(list, &QWidget::customContextMenuRequested, this, &TMainBrowserForm::ContentsDrawTreeGetPopupMenu);

    ShowDatabaseView();
    // Fill inside RebuildTree selects "Database", which shows the database view again, now with
    // the tree in place.
    RebuildTree(-1, -1);
}

TMainBrowserForm::~TMainBrowserForm()
{
    // The tree reaches back into the browser while it goes.
    delete tree_;
    tree_ = nullptr;
}

void TMainBrowserForm::closeEvent(QCloseEvent* event)
{
    // Closing the pane forgets every container entry.
    container_.Clear();
    QWidget::closeEvent(event);
}

void TMainBrowserForm::RebuildTree(std::int32_t groupID, std::int32_t personID)
{
    ui->DatabaseEdit->setText(QString::fromStdString(Settings::Instance().GetDatabasePath()));
    // The old tree goes together with its connections, and each rebuild connects the new tree's
    // selectionChanged again.
    delete tree_;
    tree_ = new QELDBTreeView(ui->LeftPanel, this, mainWindow_);
    connect(tree_, &QELDBTreeView::selectionChanged, this, &TMainBrowserForm::selectionChanged);
    ui->LeftPanel->layout()->addWidget(tree_);
    // Fill's selection shows the matching view in this form.
    tree_->Fill(groupID, personID);
}

void TMainBrowserForm::SetContentsVisible(bool visible)
{
    // Hiding forgets the records. Showing does not recreate the tree, so RebuildTree must run in
    // between.
    if (!visible)
        ForgetRecords();
    ui->ContentsDrawTree->setVisible(visible);
}

void TMainBrowserForm::ForgetRecords()
{
    // The rows, the tree's nodes and the main window's selection point into
    // the records that a reload is about to free: nothing may draw them or
    // reach them from a click until RebuildTree makes the tree anew.
    list_->Empty(view_);
    delete tree_;
    tree_ = nullptr;
    // Tells listeners that no group or person is selected any more, so they drop their pointers.
    emit selectionChanged(nullptr, nullptr);
}

void TMainBrowserForm::ShowPersonView()
{
    // Between ForgetRecords and RebuildTree there is no tree, and nothing is shown.
    if (tree_ != nullptr)
        ShowPersonView(tree_->GetSelectedPerson());
}

void TMainBrowserForm::Compare()
{
    switch (view_) {
    case BrowserView::Group:
        CompareGroup();
        break;
    case BrowserView::Person:
        ComparePerson();
        break;
    case BrowserView::Container:
        CompareContainer();
        break;
    // The database view has no comparison.
    case BrowserView::Database:
        break;
    }
}

void TMainBrowserForm::RebuildKeepingSelection()
{
    // Reopens the current database as the reload. With no database open, nothing is reloaded, but
    // the tree is still rebuilt.
    RebuildKeepingSelection([] {
        CQelBDataManager& manager = CQelBDataManager::Instance();
        if (manager.GetDatabase() != nullptr)
            manager.SetDatabase(*manager.GetDatabase());
    });
}

void TMainBrowserForm::RebuildKeepingSelection(const std::function<void()>& reload)
{
    // IDs, not pointers, are kept, because the reload frees the records. A selected person wins:
    // with person 12 selected, Fill receives (-1, 12) and falls back to "Database" if that person
    // is gone.
    int groupID = -1;
    int personID = -1;
    if (tree_ != nullptr) {
        if (CQelPerson* person = tree_->GetSelectedPerson())
            personID = person->GetID();
        else if (CQelGroup* group = tree_->GetSelectedGroup())
            groupID = group->GetID();
    }
    // The container is emptied before the reload, which frees the tests it refers to.
    container_.Clear();
    SetContentsVisible(false);
    reload();
    RebuildTree(groupID, personID);
    SetContentsVisible(true);
}

void TMainBrowserForm::PruneContainer()
{
    // Only the call's effect on the container matters here; the returned list is not used.
    container_.Resolve(CQelBDataManager::Instance());
}

QTreeView* TMainBrowserForm::List() const
{
    return ui->ContentsDrawTree;
}

std::vector<CQelTest*> TMainBrowserForm::TestsUnderHeader() const
{
    return list_->TestsUnderHeader();
}

void TMainBrowserForm::SetEnabledCommands(const EnabledCommands& enabled)
{
    // Kept so that ContentsDrawTreeChange can change remove and analyse on top of the view's set.
    enabled_ = enabled;
    emit enabledCommandsChanged(enabled_);
}

void TMainBrowserForm::SetView(BrowserView view)
{
    view_ = view;
    // Only the entry for the given view applies its selection mode and commands.
    for (const ViewCommands& c : kViewCommands) {
        if (c.view != view)
            continue;
        list_->SetMultiSelect(c.multiSelect);
        SetEnabledCommands(c.enabled);
    }
    ui->DatabasePanel->setVisible(view == BrowserView::Database);
    ui->GroupPanel->setVisible(view == BrowserView::Group);
    // The container view uses the person panel, since both list tests.
    ui->PersonPanel->setVisible(view == BrowserView::Person || view == BrowserView::Container);
}

void TMainBrowserForm::SetTypeText(const std::string& text, bool sizeByLength)
{
    const QString shown = QString::fromStdString(text);
    ui->TypeLabel->setText(shown);
    // With sizeByLength false, the label keeps the font size the previous view left.
    if (sizeByLength) {
        QFont font = ui->TypeLabel->font();
        font.setPointSize(TypeLabelPoints(shown));
        ui->TypeLabel->setFont(font);
    }
}

void TMainBrowserForm::ShowDatabaseView()
{
    CQelBDataManager& manager = CQelBDataManager::Instance();
    SetView(BrowserView::Database);
    // Without an open database, the person and test counts show 0.
    ui->GroupCountLabel->setNum(static_cast<int>(manager.GetGroups().size()));
    ui->PersonCountLabel->setNum(manager.GetDatabase() != nullptr ? manager.CountPersons() : 0);
    ui->TestCountLabel->setNum(manager.GetDatabase() != nullptr ? manager.CountTests() : 0);
    QFont font = ui->TypeLabel->font();
    // Resets the size that SetTypeText may have shrunk.
    font.setPointSize(12);
    ui->TypeLabel->setFont(font);
    ui->TypeLabel->setText(QStringLiteral("Database"));
    list_->ShowGroups(manager.GetGroups());
}

void TMainBrowserForm::ShowGroupView(CQelGroup* group)
{
    // A null group leaves the current view unchanged.
    if (group == nullptr)
        return;
    CQelBDataManager& manager = CQelBDataManager::Instance();
    SetView(BrowserView::Group);
    std::size_t tests = 0;
    for (CQelPerson& person : group->GetPersons())
        tests += manager.GetTests(person).size();
    ui->GPersonsCountLabel->setNum(static_cast<int>(group->GetPersons().size()));
    ui->GTestsCountLabel->setNum(static_cast<int>(tests));
    SetTypeText(group->GetName(), true);
    list_->ShowPersons(*group);
}

void TMainBrowserForm::ShowPersonView(CQelPerson* person)
{
    if (person == nullptr)
        return;
    // The rows point into this list held by the data manager and stay valid only until it changes.
    std::list<CQelTest>& tests = CQelBDataManager::Instance().GetTests(*person);
    SetView(BrowserView::Person);
    ui->PTestsCountLabel->setNum(static_cast<int>(tests.size()));
    SetTypeText(BrowserRows::PersonText(*person), true);
    std::vector<CQelTest*> shown;
    shown.reserve(tests.size());
    for (CQelTest& test : tests)
        shown.push_back(&test);
    list_->ShowTests(BrowserView::Person, shown, false);
    list_->SortAsOpened();
}

void TMainBrowserForm::ShowContainerView()
{
    // Each container entry is resolved to a test that exists now.
    const std::vector<CQelTest*> tests = container_.Resolve(CQelBDataManager::Instance());
    SetView(BrowserView::Container);
    ui->PTestsCountLabel->setNum(static_cast<int>(container_.Size()));
    // The size stays as the previous view left it.
    SetTypeText("Test Container", false);
    list_->ShowTests(BrowserView::Container, tests, true);
    list_->SortAsOpened();
}

void TMainBrowserForm::ContentsDrawTreeHeaderClick(int column)
{
    list_->SortByClick(column);
}

std::vector<const BrowserRowData*> TMainBrowserForm::SelectedRows() const
{
    return list_->SelectedRows();
}

void TMainBrowserForm::ContentsDrawTreeChange()
{
    const BrowserRowData* row = list_->FirstSelectedRow();
    // With nothing selected, the enabled commands stay as they are.
    if (row == nullptr)
        return;
    EnabledCommands enabled = enabled_;
    // A test row enables both remove and analyse, a group or person row only remove, and a header
    // row neither.
    enabled.remove = !row->IsHeader();
    enabled.analyse = row->IsTest();
    SetEnabledCommands(enabled);
}

BrowserMenus::Commands TMainBrowserForm::MenuCommands()
{
    using B = TMainBrowserForm;
    // Binds a caption to a member function of this form.
    const auto item = [this](const char* text, void (B::*handler)()) {
        return BrowserMenus::Item{text, [this, handler] { (this->*handler)(); }};
    };
    // "-" marks a separator, which has no action.
    const BrowserMenus::Item separator{"-", {}};
    // Designated initializers must follow the declaration order of BrowserMenus::Commands.
    return {
        .databaseOptions = {item("Change Database", &B::BrowseDBSpeedButtonClick),
                            item("Synchronize", &B::SyncSpeedButtonClick), item("Refresh", &B::RefreshSpeedButtonClick),
                            item("Import Paradox Database", &B::ConvertSpeedButtonClick)},
        .database = {item("Add Group", &B::AddGroupItemClick), item("Remove Group", &B::RemoveGroupItemClick),
                     separator, item("Add Group's Tests to Container", &B::AddGroupsTeststoContainer1Click), separator,
                     item("Export All Group's Results", &B::ExportAllGroupsResults1Click)},
        .group = {item("Edit Group", &B::EditGroupItemClick), item("Remove Group", &B::RemoveGroup2ItemClick),
                  separator, item("Add Person", &B::AddPersonItemClick),
                  item("Remove Person", &B::RemovePersonItemClick), separator,
                  item("Add Person's Tests to Container", &B::AddPersonsTeststoContainer1Click), separator,
                  item("Export All Person's Results", &B::ExportAllResults1Click)},
        .container = {item("Analyze Test", &B::AnalyzeMenuItemClick), item("Remove Test", &B::RemoveMenuItemClick),
                      separator, item("Remove Test from Container", &B::RemoveContainerMenuItemClick),
                      item("Remove All Tests from Container", &B::RemoveAllContainerMenuItemClick)},
        .person = {item("Analyze Test", &B::AnalyzeButtonClick), item("Remove Test", &B::RemoveMenuItemClick),
                   separator, item("Edit Person", &B::EditPersonItemClick),
                   item("Remove Person", &B::RemovePerson2ItemClick), separator,
                   item("Add Test to Container", &B::AddTesttoContainer1Click),
                   item("Add All Tests to Container", &B::AddAllTeststoContainer1Click)},
        .assignToProtocol = [this](std::int32_t protocolID) { ChangeProtocolItemClick(protocolID); },
        .mergeIntoProtocol = [this](std::int32_t protocolID) { MergeTestsItemClick(protocolID); },
    };
}

void TMainBrowserForm::MoreSpeedButtonClick()
{
    // The menu opens under the button's bottom-left corner.
    menus_->DatabaseOptions().popup(ui->MoreSpeedButton->mapToGlobal(ui->MoreSpeedButton->rect().bottomLeft()));
}

QMenu* TMainBrowserForm::Menu(const char* objectName) const
{
    // Null when no child menu has that object name.
    return findChild<QMenu*>(QLatin1String(objectName));
}

void TMainBrowserForm::ContentsDrawTreeGetPopupMenu(const QPoint& position)
{
    // A click on empty space finds no row, and no menu opens.
    QMenu* menu = PopupMenuFor(ui->ContentsDrawTree->indexAt(position));
    if (menu != nullptr)
        menu->popup(ui->ContentsDrawTree->viewport()->mapToGlobal(position));
}

QMenu* TMainBrowserForm::PopupMenuFor(const QModelIndex& index)
{
    const BrowserRowData* row = list_->Model().RowAt(index);
    if (row == nullptr)
        return nullptr;
    QMenu* menu = menus_->For(*row, view_);
    // The protocol submenu is rebuilt from the current selection each time the person menu is
    // about to open.
    if (menu == &menus_->Person())
        PersonPopupMenuPopup();
    return menu;
}

void TMainBrowserForm::ContentsDrawTreeDblClick(const QModelIndex& index)
{
    const BrowserRowData* row = list_->Model().RowAt(index);
    if (row == nullptr || tree_ == nullptr)
        return;
    // Group and person rows select the matching child node in the tree, which switches the view;
    // test rows open the analysis.
    if (row->IsGroup())
        tree_->SelectGroupChild(row->group);
    else if (row->IsPerson())
        tree_->SelectPersonChild(row->person);
    else if (row->IsTest())
        AnalyseRow(*row);
    // The selection is cleared after the double-click, because a view switch refills the list
    // anyway.
    ui->ContentsDrawTree->clearSelection();
}

void TMainBrowserForm::PersonPopupMenuPopup()
{
    menus_->RenewProtocolSubmenu(SelectedRows());
}

void TMainBrowserForm::Refresh()
{
    // The wait cursor stays up for the whole reload.
    const WaitCursor wait;
    RebuildKeepingSelection();
}

void TMainBrowserForm::SynchronizeDatabases()
{
    // The main window carries out the synchronization.
    emit synchronizeRequested();
}

void TMainBrowserForm::SetDatabaseFileChooser(std::function<QString(const QString& folder)> choose)
{
    commands_->SetDatabaseFileChooser(std::move(choose));
}
