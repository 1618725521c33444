/*
 * Drives the browser pane: a database tree on the left, rebuilt whenever the database may have
 * changed, and a contents list on the right backed by model_. Each Show*View call first switches
 * view_ and the main window's tool buttons through SetView, then refills the model through
 * FillRows; the test-list views also restart the sort. Header clicks either toggle the sort
 * direction or change the sort column. Selection changes set the remove and analyse buttons from
 * the first selected row in list order. container_ holds the test container, which is resolved
 * against the data manager before it is shown.
 */
#include "TMainBrowserForm.h"

#include "ui_TMainBrowserForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <exception>
#include <tuple>

#include "BrowserIcons.h"
#include "CQelBDataManager.h"
#include "QELDBTreeView.h"
#include "Settings.h"
#include "UserNotification.h"

namespace {

// Which of the main window's tool buttons a view enables.
struct ViewButtons {
    BrowserView view;
    // True lets the contents list select several rows at once.
    bool multiSelect;
    // Each flag enables or disables the main-window button named after it, in SetView.
    bool addGroup, editGroup, addPerson, editPerson, remove, compare, analyse;
};

// One entry per view. Only the person and container views allow multiple selection, and compare is
// on in every view except the database view. Analyse starts off in every view; only
// ContentsDrawTreeChange switches it on, when the first selected row is a test.
constexpr ViewButtons kViewButtons[] = {
    {BrowserView::Database, false, true, false, false, false, false, false, false},
    {BrowserView::Group, false, false, true, true, false, false, true, false},
    {BrowserView::Person, true, false, false, false, true, false, true, false},
    {BrowserView::Container, true, false, false, false, false, false, true, false},
};

// Default pixel widths of the four list columns. The constructor widens the first and the last so
// that a date fits.
constexpr int kColumnWidths[] = {190, 130, 130, 130};

// Shrinks the type label as its text grows: up to 16 characters take 12 points, 17 to 19 take 11,
// 20 to 21 take 10, and longer texts take 9. For example, a 20-character name shows at 10 points.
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

TMainBrowserForm::TMainBrowserForm(QWidget* owner) : QWidget(owner), ui(std::make_unique<Ui::TMainBrowserForm>())
{
    ui->setupUi(this);
    // The size is clamped to 1 so that a form narrower than 204 pixels still gets a valid size
    // list. The stretch factor on the second pane lets later resizes widen only the right side.
    ui->Splitter1->setSizes({201, std::max(1, width() - 204)});
    ui->Splitter1->setStretchFactor(1, 1);
    // The other database buttons stay hidden: the link's menu offers them.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->BrowseDBSpeedButton), static_cast<QWidget*>(ui->SyncSpeedButton),
                            static_cast<QWidget*>(ui->RefreshSpeedButton), static_cast<QWidget*>(ui->ConvertSpeedButton)})
        hidden->hide();
    ui->DatabaseImage->setPixmap(DatabasePicture(161, 177));

    // Each action's object name equals its text, so the action can be looked up by that text.
    dbOptionsMenu_ = new QMenu(this);
    dbOptionsMenu_->setObjectName(QStringLiteral("DBOptionsPopupMenu"));
    for (const char* item : {"Change Database", "Synchronize", "Refresh", "Import Paradox Database"})
        dbOptionsMenu_->addAction(QString::fromLatin1(item))->setObjectName(QString::fromLatin1(item));
    connect(ui->MoreSpeedButton, &QToolButton::clicked, this, &TMainBrowserForm::MoreSpeedButtonClick);

    QTreeView* list = ui->ContentsDrawTree;
    // The selection model connected below exists only after setModel, so this call has to come
    // first.
    list->setModel(&model_);
    QHeaderView* header = list->header();
    QFont headerFont = header->font();
    headerFont.setBold(true);
    header->setFont(headerFont);
    header->setMinimumHeight(24);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Matches the initial sortColumn_ = 0 and sortDirection_ = 0 set at the end of the
    // constructor.
    header->setSortIndicator(0, Qt::AscendingOrder);
    header->setStretchLastSection(false);
    for (int column = 0; column < 4; ++column)
        header->resizeSection(column, kColumnWidths[column]);
    // The first column holds the tests' dates below their header: wide
    // enough for a whole date in the desktop's font.
    const int dateWidth = list->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000  00:00:00")) + 16;
    // Column 0 must also hold the indentation of child rows. std::max keeps the default widths
    // whenever the font is small.
    header->resizeSection(0, std::max(kColumnWidths[0], dateWidth + 2 * list->indentation() + 16));
    header->resizeSection(3, std::max(kColumnWidths[3], dateWidth));
    connect(header, &QHeaderView::sectionClicked, this, &TMainBrowserForm::ContentsDrawTreeHeaderClick);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainBrowserForm::ContentsDrawTreeChange);
    connect(list, &QAbstractItemView::doubleClicked, this, &TMainBrowserForm::ContentsDrawTreeDblClick);

    // Both start ascending on the first column before any view is shown; ShowDatabaseView itself
    // applies no sort.
    sortDirection_ = 0;
    sortColumn_ = 0;
    // The list is filled with the groups before the left tree is built. Passing -1 for both IDs
    // matches what RebuildKeepingSelection passes when nothing was selected.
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
    // The test container does not survive the browser being closed, so later views resolve an
    // empty container.
    container_.Clear();
    QWidget::closeEvent(event);
}

void TMainBrowserForm::RebuildTree(int groupID, int personID)
{
    // The shown path is reread from the settings on every rebuild, so a change of database appears
    // here.
    ui->DatabaseEdit->setText(QString::fromStdString(Settings::Instance().GetDatabasePath()));
    // The old tree is deleted before its replacement is created and added to LeftPanel's layout;
    // LeftPanel must therefore have a layout.
    delete tree_;
    tree_ = new QELDBTreeView(ui->LeftPanel, this);
    ui->LeftPanel->layout()->addWidget(tree_);
    // Fill receives the IDs to select again; -1 stands for a level that had no selection.
    tree_->Fill(groupID, personID);
}

void TMainBrowserForm::RebuildKeepingSelection()
{
    // The default reload sets the manager's current database on itself again. Without a database
    // it does nothing, and only the tree is rebuilt.
    RebuildKeepingSelection([] {
        CQelBDataManager& manager = CQelBDataManager::Instance();
        if (manager.GetDatabase() != nullptr)
            manager.SetDatabase(*manager.GetDatabase());
    });
}

void TMainBrowserForm::RebuildKeepingSelection(const std::function<void()>& reload)
{
    // A selected person wins over a group, so at most one of the two IDs is set and the other
    // stays -1.
    int groupID = -1;
    int personID = -1;
    if (tree_ != nullptr) {
        if (CQelPerson* person = tree_->GetSelectedPerson())
            personID = person->GetID();
        else if (CQelGroup* group = tree_->GetSelectedGroup())
            groupID = group->GetID();
    }
    // The container is emptied and the list is hidden and emptied before the reload, because the
    // list's rows hold pointers to groups, persons and tests.
    container_.Clear();
    ui->ContentsDrawTree->hide();
    // Nothing may show the records the reload is about to replace.
    model_.Reset(view_, {});
    reload();
    // The tree is rebuilt after the reload so that it reads the new records, and only then is the
    // list shown again.
    RebuildTree(groupID, personID);
    ui->ContentsDrawTree->show();
}

void TMainBrowserForm::PruneContainer()
{
    // The tests Resolve returns are not used here.
    container_.Resolve(CQelBDataManager::Instance());
}

QTreeView* TMainBrowserForm::List() const
{
    return ui->ContentsDrawTree;
}

// Collects the tests under every header row, in top-level order and then child order. Non-header
// top-level rows, non-test children and test rows without a pointer are skipped.
std::vector<CQelTest*> TMainBrowserForm::TestsUnderHeader() const
{
    std::vector<CQelTest*> tests;
    for (int top = 0; top < model_.TopLevelCount(); ++top) {
        const QModelIndex header = model_.index(top, 0);
        const BrowserRowData* row = model_.RowAt(header);
        if (row == nullptr || !row->IsHeader())
            continue;
        for (int child = 0; child < model_.rowCount(header); ++child) {
            const BrowserRowData* test = model_.RowAt(model_.index(child, 0, header));
            if (test != nullptr && test->IsTest() && test->test != nullptr)
                tests.push_back(test->test);
        }
    }
    return tests;
}

void TMainBrowserForm::SetToolButton(const char* name, bool enabled)
{
    // window() returns the form itself when it has no top-level host; in that case there are no
    // main-window buttons and nothing changes.
    QWidget* host = window();
    if (host == this)
        return;
    // The main window's buttons may be widgets or tool-bar actions.
    for (QObject* found : host->findChildren<QObject*>(QLatin1String(name))) {
        if (auto* widget = qobject_cast<QWidget*>(found))
            widget->setEnabled(enabled);
        else if (auto* action = qobject_cast<QAction*>(found))
            action->setEnabled(enabled);
    }
}

void TMainBrowserForm::SetView(BrowserView view)
{
    view_ = view;
    // The matching table entry sets the selection mode and the buttons, while the panels below
    // depend on the view alone.
    for (const ViewButtons& b : kViewButtons) {
        if (b.view != view)
            continue;
        ui->ContentsDrawTree->setSelectionMode(b.multiSelect ? QAbstractItemView::ExtendedSelection
                                                             : QAbstractItemView::SingleSelection);
        SetToolButton("AddGroupToolButton", b.addGroup);
        SetToolButton("EditGroupToolButton", b.editGroup);
        SetToolButton("AddPersonToolButton", b.addPerson);
        SetToolButton("EditPersonToolButton", b.editPerson);
        SetToolButton("RemoveToolButton", b.remove);
        SetToolButton("CompareToolButton", b.compare);
        SetToolButton("AnalyseToolButton", b.analyse);
    }
    ui->DatabasePanel->setVisible(view == BrowserView::Database);
    ui->GroupPanel->setVisible(view == BrowserView::Group);
    // The container view reuses the person panel, including its test count label.
    ui->PersonPanel->setVisible(view == BrowserView::Person || view == BrowserView::Container);
}

void TMainBrowserForm::FillRows(BrowserView view, const std::function<void(std::vector<BrowserModel::Node>&)>& fill)
{
    std::vector<BrowserModel::Node> rows;
    QString error;
    try {
        // fill appends to rows as it goes, so after an exception the rows built so far are still
        // shown and the error message follows.
        fill(rows);
    } catch (const std::exception& e) {
        // The rows added before the error stay.
        error = QString::fromStdString(e.what());
    }
    model_.Reset(view, std::move(rows));
    // Headers cannot be collapsed: the only rows with children are shown open.
    for (int row = 0; row < model_.TopLevelCount(); ++row) {
        if (model_.rowCount(model_.index(row, 0)) > 0)
            ui->ContentsDrawTree->expand(model_.index(row, 0));
    }
    // The notice comes only after the list has been refilled.
    if (!error.isEmpty()) {
        Notice notice;
        notice.text = error.toStdString();
        Notifier().Show(notice);
    }
}

void TMainBrowserForm::SetTypeText(const std::string& text, bool sizeByLength)
{
    const QString shown = QString::fromStdString(text);
    ui->TypeLabel->setText(shown);
    // Without sizeByLength the label keeps its current font, whatever the previous view set.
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
    // The person and test counts need a database and show 0 without one, while the group count is
    // read regardless.
    ui->PersonCountLabel->setNum(manager.GetDatabase() != nullptr ? manager.CountPersons() : 0);
    ui->TestCountLabel->setNum(manager.GetDatabase() != nullptr ? manager.CountTests() : 0);
    // The database view always uses 12 points, which is also what TypeLabelPoints gives for a text
    // this short.
    QFont font = ui->TypeLabel->font();
    font.setPointSize(12);
    ui->TypeLabel->setFont(font);
    ui->TypeLabel->setText(QStringLiteral("Database"));
    // Each group becomes a top-level row with no children; no sort is applied here.
    FillRows(BrowserView::Database, [&](std::vector<BrowserModel::Node>& rows) {
        for (CQelGroup& group : manager.GetGroups())
            rows.push_back({{BrowserRowData::kGroup, &group, nullptr, nullptr, group.GetName()}, {}});
    });
}

void TMainBrowserForm::ShowGroupView(CQelGroup* group)
{
    // A null group leaves the view, the buttons and the list unchanged.
    if (group == nullptr)
        return;
    CQelBDataManager& manager = CQelBDataManager::Instance();
    SetView(BrowserView::Group);
    std::size_t tests = 0;
    // Tests are counted per person through the manager. The sum is kept as size_t and narrowed to
    // int only for the label.
    for (CQelPerson& person : group->GetPersons())
        tests += manager.GetTests(person).size();
    ui->GPersonsCountLabel->setNum(static_cast<int>(group->GetPersons().size()));
    ui->GTestsCountLabel->setNum(static_cast<int>(tests));
    SetTypeText(group->GetName(), true);
    FillRows(BrowserView::Group, [&](std::vector<BrowserModel::Node>& rows) {
        for (CQelPerson& person : group->GetPersons())
            rows.push_back({{BrowserRowData::kPerson, nullptr, &person, nullptr, BrowserRows::PersonText(person)}, {}});
    });
}

void TMainBrowserForm::ShowPersonView(CQelPerson* person)
{
    if (person == nullptr)
        return;
    // The list is taken by reference, so the rows point at the manager's stored tests and stay
    // valid only as long as those list elements do.
    std::list<CQelTest>& tests = CQelBDataManager::Instance().GetTests(*person);
    SetView(BrowserView::Person);
    ui->PTestsCountLabel->setNum(static_cast<int>(tests.size()));
    SetTypeText(BrowserRows::PersonText(*person), true);
    FillRows(BrowserView::Person, [&](std::vector<BrowserModel::Node>& rows) {
        // A person without tests gets no header row at all, unlike the container view, which
        // always shows one.
        if (tests.empty())
            return;
        BrowserModel::Node header{{BrowserRowData::kHeader, nullptr, nullptr, nullptr,
                                   BrowserRows::HeaderText(static_cast<int>(tests.size()))},
                                  {}};
        header.children.reserve(tests.size());
        for (CQelTest& test : tests)
            header.children.push_back({BrowserRowData::kTest, nullptr, nullptr, &test, {}});
        rows.push_back(std::move(header));
    });
    // Sorting as a header click on column 0 after resetting the direction: if column 0 is already
    // the sort column, the click toggles to descending. Otherwise column 0 becomes the sort column
    // and stays ascending, because this view keeps the direction.
    sortDirection_ = 0;
    SortAsByClick(0);
}

void TMainBrowserForm::ShowContainerView()
{
    // The count label reads container_.Size() after Resolve, while the header text counts the
    // resolved tests.
    const std::vector<CQelTest*> tests = container_.Resolve(CQelBDataManager::Instance());
    SetView(BrowserView::Container);
    ui->PTestsCountLabel->setNum(static_cast<int>(container_.Size()));
    // The size stays as the previous view left it.
    SetTypeText("Test Container", false);
    FillRows(BrowserView::Container, [&](std::vector<BrowserModel::Node>& rows) {
        BrowserModel::Node header{
            {BrowserRowData::kHeader, nullptr, nullptr, nullptr, BrowserRows::HeaderText(static_cast<int>(tests.size()))},
            {}};
        header.children.reserve(tests.size());
        for (CQelTest* test : tests)
            header.children.push_back({BrowserRowData::kTest, nullptr, nullptr, test, {}});
        rows.push_back(std::move(header));
    });
    sortDirection_ = 0;
    SortAsByClick(0);
}

void TMainBrowserForm::SortAsByClick(int column)
{
    ContentsDrawTreeHeaderClick(column);
}

void TMainBrowserForm::ContentsDrawTreeHeaderClick(int column)
{
    // Clicking the sort column again flips the direction. A new column keeps the current direction
    // in the person and container views and starts ascending in the database and group views.
    if (column == sortColumn_) {
        sortDirection_ = sortDirection_ == 0 ? 1 : 0;
    } else {
        sortColumn_ = column;
        if (view_ == BrowserView::Database || view_ == BrowserView::Group)
            sortDirection_ = 0;
    }
    // After the branch above, the clicked column is always the sort column, so the indicator and
    // the model agree.
    ui->ContentsDrawTree->header()->setSortIndicator(column,
                                                     sortDirection_ == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    // A sortDirection_ of 1 means descending.
    model_.Sort(sortColumn_, sortDirection_ == 1);
}

std::vector<const BrowserRowData*> TMainBrowserForm::SelectedRows() const
{
    QModelIndexList selected = ui->ContentsDrawTree->selectionModel()->selectedRows();
    // List order: a top-level row, then its children, then the next one.
    auto place = [](const QModelIndex& index) {
        // A top-level row maps to (row, 0) and a child to (parent row, row + 1), so tuple order
        // puts each top-level row before its children. For example, header 0 is (0,0), its third
        // child is (0,3) and header 1 is (1,0).
        return index.parent().isValid() ? std::make_tuple(index.parent().row(), index.row() + 1)
                                        : std::make_tuple(index.row(), 0);
    };
    // selectedRows returns rows in selection order, which is why they are sorted into list order
    // here.
    std::sort(selected.begin(), selected.end(),
              [&](const QModelIndex& a, const QModelIndex& b) { return place(a) < place(b); });
    std::vector<const BrowserRowData*> rows;
    rows.reserve(selected.size());
    for (const QModelIndex& index : selected) {
        // Indices without row data are dropped.
        if (const BrowserRowData* row = model_.RowAt(index))
            rows.push_back(row);
    }
    return rows;
}

void TMainBrowserForm::ContentsDrawTreeChange()
{
    const QModelIndexList selected = ui->ContentsDrawTree->selectionModel()->selectedRows();
    // An empty selection leaves the buttons as they were.
    if (selected.isEmpty())
        return;
    // Only the first selected row counts; finding it needs no sort.
    const QModelIndex* first = &selected.front();
    auto place = [](const QModelIndex& index) {
        return index.parent().isValid() ? std::make_tuple(index.parent().row(), index.row() + 1)
                                        : std::make_tuple(index.row(), 0);
    };
    // A linear minimum over the same place ordering that SelectedRows sorts by.
    for (const QModelIndex& index : selected) {
        if (place(index) < place(*first))
            first = &index;
    }
    const BrowserRowData* row = model_.RowAt(*first);
    if (row == nullptr)
        return;
    // Remove is enabled for any non-header row, including group and person rows; analyse is
    // enabled only for a test row.
    SetToolButton("RemoveToolButton", !row->IsHeader());
    SetToolButton("AnalyseToolButton", row->IsTest());
}

void TMainBrowserForm::ContentsDrawTreeDblClick(const QModelIndex& /*index*/) {}

void TMainBrowserForm::MoreSpeedButtonClick()
{
    // The menu opens at the button's bottom-left corner, mapped to screen coordinates as popup
    // requires.
    dbOptionsMenu_->popup(ui->MoreSpeedButton->mapToGlobal(ui->MoreSpeedButton->rect().bottomLeft()));
}
