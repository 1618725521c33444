#include "TMainBrowserForm.h"

#include "ui_TMainBrowserForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <exception>

#include <QFileInfo>
#include <QProgressDialog>

#include <string_view>
#include <unordered_set>

#include "AllResults.h"
#include "DataExporter.h"
#include "BrowserIcons.h"
#include "CQelBDataManager.h"
#include "DatabaseFileDialog.h"
#include "DateTime.h"
#include "QELDBTreeView.h"
#include "QtExportDialogs.h"
#include "Settings.h"
#include "TestMerge.h"
#include "UserNotification.h"
#include "WaitCursor.h"
#include "WorkingDatabase.h"

namespace {

// Which of the main window's commands a view enables.
struct ViewCommands {
    BrowserView view;
    bool multiSelect;
    EnabledCommands enabled;
};

constexpr ViewCommands kViewCommands[] = {
    {BrowserView::Database, false, {true, false, false, false, false, false, false}},
    {BrowserView::Group, false, {false, true, true, false, false, true, false}},
    {BrowserView::Person, true, {false, false, false, true, false, true, false}},
    {BrowserView::Container, true, {false, false, false, false, false, true, false}},
};

constexpr const char* kMenuSeparator = "-";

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
    ui->Splitter1->setSizes({201, std::max(1, width() - 204)});
    ui->Splitter1->setStretchFactor(1, 1);
    // The other database buttons stay hidden: the link's menu offers them.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->BrowseDBSpeedButton), static_cast<QWidget*>(ui->SyncSpeedButton),
                            static_cast<QWidget*>(ui->RefreshSpeedButton), static_cast<QWidget*>(ui->ConvertSpeedButton)})
        hidden->hide();
    ui->DatabaseImage->setPixmap(DatabasePicture(161, 177));

    dbOptionsMenu_ = new QMenu(this);
    dbOptionsMenu_->setObjectName(QStringLiteral("DBOptionsPopupMenu"));
    for (const char* item : {"Change Database", "Synchronize", "Refresh", "Import Paradox Database"})
        dbOptionsMenu_->addAction(QString::fromLatin1(item))->setObjectName(QString::fromLatin1(item));
    connect(ui->MoreSpeedButton, &QToolButton::clicked, this, &TMainBrowserForm::MoreSpeedButtonClick);
    const QList<QAction*> dbItems = dbOptionsMenu_->actions();
    connect(dbItems[0], &QAction::triggered, this, &TMainBrowserForm::ChangeDatabase);
    connect(dbItems[1], &QAction::triggered, this, &TMainBrowserForm::SynchronizeDatabases);
    connect(dbItems[2], &QAction::triggered, this, &TMainBrowserForm::Refresh);
    connect(dbItems[3], &QAction::triggered, this, &TMainBrowserForm::importRequested);

    using B = TMainBrowserForm;
    databaseMenu_ = MakeMenu("DatabasePopupMenu",
                             {{"Add Group", &B::AddGroupItemClick}, {"Remove Group", &B::RemoveGroupItemClick},
                              {kMenuSeparator, nullptr}, {"Add Group's Tests to Container", &B::AddGroupsTeststoContainer1Click},
                              {kMenuSeparator, nullptr}, {"Export All Group's Results", &B::ExportAllGroupsResults1Click}});
    groupMenu_ = MakeMenu("GroupPopupMenu",
                          {{"Edit Group", &B::EditGroupItemClick}, {"Remove Group", &B::RemoveGroupItemClick},
                           {kMenuSeparator, nullptr}, {"Add Person", &B::AddPersonItemClick},
                           {"Remove Person", &B::RemovePersonItemClick}, {kMenuSeparator, nullptr},
                           {"Add Person's Tests to Container", &B::AddPersonsTeststoContainer1Click},
                           {kMenuSeparator, nullptr}, {"Export All Person's Results", &B::ExportAllResults1Click}});
    containerMenu_ = MakeMenu("ContainerPopupMenu",
                              {{"Analyze Test", &B::AnalyseSelected}, {"Remove Test", &B::RemoveSelectedTests},
                               {kMenuSeparator, nullptr}, {"Remove Test from Container", &B::RemoveContainerMenuItemClick},
                               {"Remove All Tests from Container", &B::RemoveAllContainerMenuItemClick}});
    personMenu_ = MakeMenu("PersonPopupMenu",
                           {{"Analyze Test", &B::AnalyseSelected}, {"Remove Test", &B::RemoveSelectedTests},
                            {kMenuSeparator, nullptr}, {"Edit Person", &B::EditPersonItemClick},
                            {"Remove Person", &B::RemovePersonItemClick}, {kMenuSeparator, nullptr},
                            {"Add Test to Container", &B::AddTesttoContainer1Click},
                            {"Add All Tests to Container", &B::AddAllTeststoContainer1Click}});

    QTreeView* list = ui->ContentsDrawTree;
    list_ = std::make_unique<BrowserList>(*list);
    connect(list->header(), &QHeaderView::sectionClicked, this, &TMainBrowserForm::ContentsDrawTreeHeaderClick);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainBrowserForm::ContentsDrawTreeChange);
    connect(list, &QAbstractItemView::doubleClicked, this, &TMainBrowserForm::ContentsDrawTreeDblClick);
    connect(list, &QWidget::customContextMenuRequested, this, &TMainBrowserForm::ContentsDrawTreeGetPopupMenu);

    ShowDatabaseView();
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
    container_.Clear();
    QWidget::closeEvent(event);
}

void TMainBrowserForm::RebuildTree(std::int32_t groupID, std::int32_t personID)
{
    ui->DatabaseEdit->setText(QString::fromStdString(Settings::Instance().GetDatabasePath()));
    delete tree_;
    tree_ = new QELDBTreeView(ui->LeftPanel, this, mainWindow_);
    connect(tree_, &QELDBTreeView::selectionChanged, this, &TMainBrowserForm::selectionChanged);
    ui->LeftPanel->layout()->addWidget(tree_);
    tree_->Fill(groupID, personID);
}

void TMainBrowserForm::SetContentsVisible(bool visible)
{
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
    emit selectionChanged(nullptr, nullptr);
}

void TMainBrowserForm::ShowPersonView()
{
    if (tree_ != nullptr)
        ShowPersonView(tree_->GetSelectedPerson());
}

void TMainBrowserForm::AddGroup()
{
    if (tree_ != nullptr)
        tree_->EditGroup(true);
}

void TMainBrowserForm::EditGroup()
{
    if (tree_ != nullptr)
        tree_->EditGroup(false);
}

void TMainBrowserForm::AddPerson()
{
    if (tree_ != nullptr)
        tree_->EditPerson(true);
}

void TMainBrowserForm::EditPerson()
{
    if (tree_ != nullptr)
        tree_->EditPerson(false);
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
    case BrowserView::Database:
        break;
    }
}

void TMainBrowserForm::RebuildKeepingSelection()
{
    RebuildKeepingSelection([] {
        CQelBDataManager& manager = CQelBDataManager::Instance();
        if (manager.GetDatabase() != nullptr)
            manager.SetDatabase(*manager.GetDatabase());
    });
}

void TMainBrowserForm::RebuildKeepingSelection(const std::function<void()>& reload)
{
    int groupID = -1;
    int personID = -1;
    if (tree_ != nullptr) {
        if (CQelPerson* person = tree_->GetSelectedPerson())
            personID = person->GetID();
        else if (CQelGroup* group = tree_->GetSelectedGroup())
            groupID = group->GetID();
    }
    container_.Clear();
    SetContentsVisible(false);
    reload();
    RebuildTree(groupID, personID);
    SetContentsVisible(true);
}

void TMainBrowserForm::PruneContainer()
{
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
    enabled_ = enabled;
    emit enabledCommandsChanged(enabled_);
}

void TMainBrowserForm::SetView(BrowserView view)
{
    view_ = view;
    for (const ViewCommands& c : kViewCommands) {
        if (c.view != view)
            continue;
        list_->SetMultiSelect(c.multiSelect);
        SetEnabledCommands(c.enabled);
    }
    ui->DatabasePanel->setVisible(view == BrowserView::Database);
    ui->GroupPanel->setVisible(view == BrowserView::Group);
    ui->PersonPanel->setVisible(view == BrowserView::Person || view == BrowserView::Container);
}

void TMainBrowserForm::SetTypeText(const std::string& text, bool sizeByLength)
{
    const QString shown = QString::fromStdString(text);
    ui->TypeLabel->setText(shown);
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
    ui->GroupCountLabel->setNum(static_cast<int>(manager.GetGroups().size()));
    ui->PersonCountLabel->setNum(manager.GetDatabase() != nullptr ? manager.CountPersons() : 0);
    ui->TestCountLabel->setNum(manager.GetDatabase() != nullptr ? manager.CountTests() : 0);
    QFont font = ui->TypeLabel->font();
    font.setPointSize(12);
    ui->TypeLabel->setFont(font);
    ui->TypeLabel->setText(QStringLiteral("Database"));
    list_->ShowGroups(manager.GetGroups());
}

void TMainBrowserForm::ShowGroupView(CQelGroup* group)
{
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
    if (row == nullptr)
        return;
    EnabledCommands enabled = enabled_;
    enabled.remove = !row->IsHeader();
    enabled.analyse = row->IsTest();
    SetEnabledCommands(enabled);
}

void TMainBrowserForm::MoreSpeedButtonClick()
{
    dbOptionsMenu_->popup(ui->MoreSpeedButton->mapToGlobal(ui->MoreSpeedButton->rect().bottomLeft()));
}

// ---- Commands -------------------------------------------------------------

namespace {

constexpr const char* kSeparator = kMenuSeparator;

bool IsMetricDisplay()
{
    return Settings::Instance().GetSI() == 1;
}

std::string TestName(const CQelTest& test)
{
    std::string name = test.GetPerson() != nullptr ? BrowserRows::PersonText(*test.GetPerson()) + ", " : "";
    try {
        name += DateTimeText(test.GetCreated());
    } catch (const std::exception&) {
    }
    return name;
}

} // namespace

QMenu* TMainBrowserForm::MakeMenu(const char* name,
                                  std::initializer_list<std::pair<const char*, void (TMainBrowserForm::*)()>> items)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QLatin1String(name));
    for (const auto& [text, handler] : items) {
        if (std::string_view(text) == kSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(text));
        connect(action, &QAction::triggered, this, handler);
    }
    return menu;
}

QMenu* TMainBrowserForm::Menu(const char* objectName) const
{
    return findChild<QMenu*>(QLatin1String(objectName));
}

void TMainBrowserForm::ContentsDrawTreeGetPopupMenu(const QPoint& position)
{
    QMenu* menu = PopupMenuFor(ui->ContentsDrawTree->indexAt(position));
    if (menu != nullptr)
        menu->popup(ui->ContentsDrawTree->viewport()->mapToGlobal(position));
}

QMenu* TMainBrowserForm::PopupMenuFor(const QModelIndex& index)
{
    const BrowserRowData* row = list_->Model().RowAt(index);
    if (row == nullptr)
        return nullptr;
    if (row->IsGroup())
        return databaseMenu_;
    if (row->IsPerson())
        return groupMenu_;
    if (view_ == BrowserView::Container)
        return containerMenu_;
    if (view_ == BrowserView::Person) {
        PersonPopupMenuPopup();
        return personMenu_;
    }
    return nullptr;
}

void TMainBrowserForm::ContentsDrawTreeDblClick(const QModelIndex& index)
{
    const BrowserRowData* row = list_->Model().RowAt(index);
    if (row == nullptr || tree_ == nullptr)
        return;
    if (row->IsGroup())
        tree_->SelectGroupChild(row->group);
    else if (row->IsPerson())
        tree_->SelectPersonChild(row->person);
    else if (row->IsTest())
        AnalyseRow(*row);
    ui->ContentsDrawTree->clearSelection();
}

void TMainBrowserForm::SelectStep()
{
    const std::vector<const BrowserRowData*> rows = SelectedRows();
    if (rows.empty() || tree_ == nullptr)
        return;
    if (view_ == BrowserView::Group)
        tree_->SelectPersonChild(rows.front()->person);
    else if (view_ == BrowserView::Database)
        tree_->SelectGroupChild(rows.front()->group);
}

void TMainBrowserForm::AnalyseSelected()
{
    // Copies: opening a window may change the list.
    std::vector<BrowserRowData> rows;
    std::vector<CQelTest*> tests;
    for (const BrowserRowData* row : SelectedRows()) {
        rows.push_back(*row);
        if (row->kind == BrowserRowData::kTest && row->test != nullptr)
            tests.push_back(row->test);
    }
    const bool loaded = tests.size() > 1 && LoadBoutsInOnePass(CQelBDataManager::Instance(), tests);
    for (const BrowserRowData& row : rows)
        AnalyseRow(row, loaded);
}

void TMainBrowserForm::AnalyseRow(const BrowserRowData& row, bool boutsLoaded)
{
    if (row.kind != BrowserRowData::kTest || row.test == nullptr)
        return;
    CQelTest& test = *row.test;
    if (!boutsLoaded)
        CQelBDataManager::Instance().LoadBouts(test);
    const bool metric = IsMetricDisplay();
    const bool olderKind = test.GetBouts().size() == 1 && Settings::Instance().GetOldSchoolAnalyse() &&
                           !test.GetFlyWheelLog().empty();
    if (olderKind)
        emit singleTestAnalysisRequested(&test, metric);
    else
        emit boutAnalysisRequested(&test, metric);
}

void TMainBrowserForm::RemoveSelected()
{
    switch (view_) {
    case BrowserView::Database:
        RemoveGroupItemClick();
        break;
    case BrowserView::Group:
        RemovePersonItemClick();
        break;
    case BrowserView::Person:
        RemoveSelectedTests();
        break;
    case BrowserView::Container:
        break;
    }
}

void TMainBrowserForm::ShowTestViewAgain()
{
    if (view_ == BrowserView::Container)
        ShowContainerView();
    else if (tree_ != nullptr)
        ShowPersonView(tree_->GetSelectedPerson());
}

void TMainBrowserForm::RemoveSelectedTests()
{
    std::vector<CQelTest*> tests;
    for (const BrowserRowData* row : SelectedRows()) {
        if (row->IsTest() && row->test != nullptr && std::find(tests.begin(), tests.end(), row->test) == tests.end())
            tests.push_back(row->test);
    }
    if (SelectedRows().empty())
        return;
    // Deleting stored tests: No is the default.
    if (AskQuestion("Remove test?", Answer::No) != Answer::Yes)
        return;
    // The rows point at the tests about to go; nothing may draw them.
    list_->Empty(view_);
    std::unordered_set<std::int32_t> removed;
    CQelBDataManager& manager = CQelBDataManager::Instance();
    for (CQelTest* test : tests) {
        const std::int32_t id = test->GetID();
        if (manager.DeleteTest(*test))
            removed.insert(id);
    }
    container_.Remove(removed);
    ShowTestViewAgain();
}

void TMainBrowserForm::OnTree(const std::function<void(QELDBTreeView&)>& command)
{
    if (tree_ != nullptr)
        command(*tree_);
}

void TMainBrowserForm::AddGroupItemClick()
{
    OnTree([](QELDBTreeView& tree) { tree.EditGroup(true); });
}

void TMainBrowserForm::RemoveGroupItemClick()
{
    SelectStep();
    OnTree([](QELDBTreeView& tree) { tree.RemoveSelectedGroup(); });
}

void TMainBrowserForm::EditGroupItemClick()
{
    OnTree([](QELDBTreeView& tree) { tree.EditGroup(false); });
}

void TMainBrowserForm::AddPersonItemClick()
{
    SelectStep();
    // A new person of the group: the clicked person only shows which group.
    OnTree([](QELDBTreeView& tree) { tree.EditPerson(true); });
}

void TMainBrowserForm::RemovePersonItemClick()
{
    SelectStep();
    OnTree([](QELDBTreeView& tree) { tree.RemoveSelectedPerson(); });
}

void TMainBrowserForm::EditPersonItemClick()
{
    OnTree([](QELDBTreeView& tree) { tree.EditPerson(false); });
}

void TMainBrowserForm::AddGroupsTeststoContainer1Click()
{
    const std::vector<const BrowserRowData*> rows = SelectedRows();
    if (rows.empty() || !rows.front()->IsGroup() || rows.front()->group == nullptr || tree_ == nullptr)
        return;
    for (CQelPerson& person : rows.front()->group->GetPersons())
        tree_->AddPersonTestsToContainer(&person);
}

void TMainBrowserForm::AddPersonsTeststoContainer1Click()
{
    const std::vector<const BrowserRowData*> rows = SelectedRows();
    if (!rows.empty() && rows.front()->IsPerson() && tree_ != nullptr)
        tree_->AddPersonTestsToContainer(rows.front()->person);
}

void TMainBrowserForm::AddTesttoContainer1Click()
{
    for (const BrowserRowData* row : SelectedRows()) {
        if (row->kind == BrowserRowData::kTest && row->test != nullptr)
            container_.Add(*row->test);
    }
}

void TMainBrowserForm::AddAllTeststoContainer1Click()
{
    if (tree_ != nullptr)
        tree_->AddPersonTestsToContainer(tree_->GetSelectedPerson());
}

void TMainBrowserForm::RemoveContainerMenuItemClick()
{
    std::unordered_set<std::int32_t> selected;
    for (const BrowserRowData* row : SelectedRows()) {
        if (row->kind == BrowserRowData::kTest && row->test != nullptr)
            selected.insert(row->test->GetID());
    }
    container_.Remove(selected);
    ShowContainerView();
}

void TMainBrowserForm::RemoveAllContainerMenuItemClick()
{
    container_.Clear();
    ShowContainerView();
}

void TMainBrowserForm::PersonPopupMenuPopup()
{
    if (protocolSubmenu_ != nullptr) {
        personMenu_->removeAction(protocolSubmenu_->menuAction());
        delete protocolSubmenu_;
        protocolSubmenu_ = nullptr;
    }
    const std::vector<const BrowserRowData*> rows = SelectedRows();
    if (rows.empty())
        return;
    const BrowserRowData& first = *rows.front();
    if (first.kind != BrowserRowData::kTest || first.test == nullptr || first.test->GetProtocol() != nullptr)
        return;
    const std::int32_t duration = first.test->GetTestDuration();
    std::size_t bouts = 1;
    void (TMainBrowserForm::*handler)(std::int32_t) = &TMainBrowserForm::ChangeProtocolItemClick;
    const char* title = "Assign to Protocol";
    if (rows.size() >= 2) {
        // Merging makes one test of equal bouts: every selected row must be
        // a single test of the same duration.
        for (const BrowserRowData* row : rows) {
            if (row->kind != BrowserRowData::kTest || row->test == nullptr || row->test->GetProtocol() != nullptr ||
                row->test->GetTestDuration() != duration)
                return;
        }
        bouts = rows.size();
        handler = &TMainBrowserForm::MergeTestsItemClick;
        title = "Merge into Protocol";
    }
    protocolSubmenu_ = personMenu_->addMenu(QString::fromLatin1(title));
    protocolSubmenu_->setObjectName(QString::fromLatin1(title));
    for (const CQelProtocol& protocol : CQelBDataManager::Instance().GetProtocols()) {
        if (protocol.GetWorkTime() != duration || protocol.GetBrakeWeights().size() != bouts)
            continue;
        QAction* item = protocolSubmenu_->addAction(QString::fromStdString(protocol.GetName()));
        const std::int32_t id = protocol.GetID();
        connect(item, &QAction::triggered, this, [this, handler, id] { (this->*handler)(id); });
    }
}

void TMainBrowserForm::ChangeProtocolItemClick(std::int32_t protocolID)
{
    if (AskQuestion("Are you sure that you want to change the protocol?", Answer::No) != Answer::Yes)
        return;
    const std::vector<const BrowserRowData*> rows = SelectedRows();
    if (rows.empty() || !rows.front()->IsTest() || rows.front()->test == nullptr)
        return;
    CQelBDataManager& manager = CQelBDataManager::Instance();
    const CQelProtocol* protocol = nullptr;
    for (const CQelProtocol& candidate : manager.GetProtocols()) {
        if (candidate.GetID() == protocolID)
            protocol = &candidate;
    }
    if (protocol == nullptr)
        return;
    CQelTest& test = *rows.front()->test;
    const CQelProtocol* previous = test.GetProtocol();
    test.SetProtocol(protocol);
    if (!manager.UpdateTest(test, false, nullptr))
        test.SetProtocol(previous);
    if (tree_ != nullptr)
        ShowPersonView(tree_->GetSelectedPerson());
}

void TMainBrowserForm::MergeTestsItemClick(std::int32_t protocolID)
{
    if (AskQuestion("Are you sure that you want to merge these tests into one?", Answer::No) != Answer::Yes)
        return;
    std::vector<CQelTest*> tests;
    for (const BrowserRowData* row : SelectedRows()) {
        if (row->IsTest() && row->test != nullptr)
            tests.push_back(row->test);
    }
    if (tests.empty())
        return;
    CQelBDataManager& manager = CQelBDataManager::Instance();
    const CQelProtocol* protocol = nullptr;
    for (const CQelProtocol& candidate : manager.GetProtocols()) {
        if (candidate.GetID() == protocolID)
            protocol = &candidate;
    }
    if (protocol == nullptr)
        return;
    CQelTest* stored = TestMerge::Store(manager, tests, *protocol);
    if (stored != nullptr)
        emit boutAnalysisRequested(stored, Settings::Instance().GetSIUnits());
    if (tree_ != nullptr)
        ShowPersonView(tree_->GetSelectedPerson());
}

void TMainBrowserForm::ExportAllGroupsResults1Click()
{
    const std::vector<const BrowserRowData*> rows = SelectedRows();
    if (rows.empty() || !rows.front()->IsGroup() || rows.front()->group == nullptr)
        return;
    CQelGroup& group = *rows.front()->group;
    std::vector<CQelPerson*> persons;
    for (CQelPerson& person : group.GetPersons())
        persons.push_back(&person);
    ExportAll(persons, group.GetName() + " Group's Results");
}

void TMainBrowserForm::ExportAllResults1Click()
{
    const std::vector<const BrowserRowData*> rows = SelectedRows();
    if (rows.empty() || !rows.front()->IsPerson() || rows.front()->person == nullptr)
        return;
    CQelPerson& person = *rows.front()->person;
    ExportAll({&person}, person.GetFirstName() + " " + person.GetLastName() + " Person's Results");
}

void TMainBrowserForm::ExportAll(const std::vector<CQelPerson*>& persons, const std::string& fileName)
{
    CQelBDataManager& manager = CQelBDataManager::Instance();
    const bool metric = IsMetricDisplay();
    std::vector<CQelTest*> tests;
    for (CQelPerson* person : persons) {
        for (CQelTest& test : manager.GetTests(*person))
            tests.push_back(&test);
    }
    AllResults results;
    {
        const WaitCursor wait;
        QProgressDialog progress(QStringLiteral("Exporting results..."), QString(), 0, static_cast<int>(tests.size()),
                                 this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(1000);
        progress.setValue(0);
        results = ExportAllResults(manager, tests, metric, [&progress](std::size_t done, std::size_t) {
            progress.setValue(static_cast<int>(done));
        });
        progress.setValue(static_cast<int>(tests.size()));
    }
    if (exportDialogs_ != nullptr) {
        DataExporter::SaveTextToFile(*exportDialogs_, DataExporter::MakeFileName(fileName), results.text);
    } else {
        QtExportDialogs dialogs;
        DataExporter::SaveTextToFile(dialogs, DataExporter::MakeFileName(fileName), results.text);
    }
    if (!results.skipped.empty()) {
        std::string message = "These tests could not be analysed and are not in the export:";
        for (const CQelTest* test : results.skipped)
            message += "\n" + TestName(*test);
        ShowMessage(message);
    }
}

void TMainBrowserForm::CompareView(BrowserView view)
{
    CQelBDataManager& manager = CQelBDataManager::Instance();
    std::vector<CQelTest*> tests;
    if (view == BrowserView::Group) {
        for (CQelPerson* person : list_->Persons()) {
            for (CQelTest& test : manager.GetTests(*person))
                tests.push_back(&test);
        }
    } else {
        tests = TestsUnderHeader();
    }
    manager.LoadBouts(tests);
    if (tests.empty()) {
        ShowMessage("Nothing to compare!");
        return;
    }
    emit compareRequested(view, tests);
}

void TMainBrowserForm::CompareGroup()
{
    CompareView(BrowserView::Group);
}

void TMainBrowserForm::ComparePerson()
{
    CompareView(BrowserView::Person);
}

void TMainBrowserForm::CompareContainer()
{
    CompareView(BrowserView::Container);
}

void TMainBrowserForm::Refresh()
{
    const WaitCursor wait;
    RebuildKeepingSelection();
}

void TMainBrowserForm::ChangeDatabase()
{
    const QString current = QString::fromStdString(Settings::Instance().GetDatabasePath());
    const QString folder = QFileInfo(current).absolutePath();
    const QString chosen = chooseDatabaseFile_ ? chooseDatabaseFile_(folder) : ChooseDatabaseFile(this, folder);
    if (chosen.isEmpty())
        return;
    if (!QFileInfo(QFileInfo(chosen).absolutePath()).isDir())
        return;

    // The new file is opened beside the old one: a file that cannot be
    // worked in leaves the old one open and working, and the settings as
    // they were.
    const std::string path = chosen.toStdString();
    WorkingDatabase::Opened opened;
    {
        const WaitCursor wait;
        opened = WorkingDatabase::OpenFile(path);
    }
    if (!opened.database) {
        ShowMessage(WorkingDatabase::RefusalText(opened.verdict, path));
        return;
    }
    try {
        const WaitCursor wait;
        // Remembered before the tree is rebuilt, so that Location shows the
        // file now open.
        RebuildKeepingSelection(
            [&] { WorkingDatabase::Change(std::move(opened.database), path, Settings::Instance()); });
        // Run on the new file's tree: the copy lets events run and may reload
        // everything itself, which must never happen inside the reload above.
        emit databaseChanged();
    } catch (const std::exception& e) {
        ShowMessage(std::string(e.what()) + "\n\n" +
                    "Make sure you have file read/write permissions to the database and to the program directories." +
                    "\n\n" + "Application will now terminate.");
        throw;
    }
}

void TMainBrowserForm::SynchronizeDatabases()
{
    emit synchronizeRequested();
}

void TMainBrowserForm::SetDatabaseFileChooser(std::function<QString(const QString& folder)> choose)
{
    chooseDatabaseFile_ = std::move(choose);
}
