/*
 * Fills and reads the browser's tree view through a BrowserModel that it owns and installs as the
 * view's model. Each Show call builds row nodes in a callback that Fill runs. Fill then resets the
 * model with those rows, opens the rows that have children and reports any error. Header clicks go
 * through SortByClick, which keeps the current column and direction and passes them to the model's
 * sort. The readers turn the view's selection or the model's rows back into row data or record
 * pointers, in list order.
 */
#include "BrowserList.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <exception>
#include <tuple>

#include "CQelGroup.h"
#include "CQelPerson.h"
#include "UserNotification.h"

namespace {

constexpr int kColumnWidths[] = {190, 130, 130, 130};

// Where an index stands in list order: a top-level row, then its children,
// then the next one.
std::tuple<int, int> ListPlace(const QModelIndex& index)
{
    // A header at row 2 gives (2, 0) and its first child gives (2, 1). Comparing these tuples puts
    // every child after its header and before the next top-level row.
    return index.parent().isValid() ? std::make_tuple(index.parent().row(), index.row() + 1)
                                    : std::make_tuple(index.row(), 0);
}

} // namespace

BrowserList::BrowserList(QTreeView& view) : view_(view)
{
    view_.setModel(&model_);
    QHeaderView* header = view_.header();
    QFont headerFont = header->font();
    headerFont.setBold(true);
    header->setFont(headerFont);
    header->setMinimumHeight(24);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    header->setStretchLastSection(false);
    for (int column = 0; column < 4; ++column)
        header->resizeSection(column, kColumnWidths[column]);
    // The first column holds the tests' dates below their header: wide
    // enough for a whole date in the desktop's font.
    const int dateWidth = view_.fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000  00:00:00")) + 16;
    // Child rows are indented, so the first column adds two indentation steps and a margin to the
    // date's width. The fixed width wins when it is larger. Column 3 shows creation dates in the
    // database and group views.
    header->resizeSection(0, std::max(kColumnWidths[0], dateWidth + 2 * view_.indentation() + 16));
    header->resizeSection(3, std::max(kColumnWidths[3], dateWidth));
}

void BrowserList::Fill(BrowserView view, const std::function<void(std::vector<BrowserModel::Node>&)>& fill)
{
    std::vector<BrowserModel::Node> rows;
    QString error;
    try {
        // Rows are passed by reference, so whatever the callback pushed before throwing is still
        // there for the reset below.
        fill(rows);
    } catch (const std::exception& e) {
        // The rows added before the error stay.
        error = QString::fromStdString(e.what());
    }
    // The model is reset even after an error. This also sets the view whose captions and
    // comparisons apply.
    model_.Reset(view, std::move(rows));
    // Headers cannot be collapsed: the only rows with children are shown open.
    for (int row = 0; row < model_.TopLevelCount(); ++row) {
        if (model_.rowCount(model_.index(row, 0)) > 0)
            view_.expand(model_.index(row, 0));
    }
    if (!error.isEmpty()) {
        Notice notice;
        notice.text = error.toStdString();
        Notifier().Show(notice);
    }
}

void BrowserList::ShowGroups(std::list<CQelGroup>& groups)
{
    // The rows keep pointers to the list's elements, so the list must outlive them. The group's
    // name becomes the row text that sorting compares.
    Fill(BrowserView::Database, [&](std::vector<BrowserModel::Node>& rows) {
        for (CQelGroup& group : groups)
            rows.push_back({{BrowserRowData::kGroup, &group, nullptr, nullptr, group.GetName()}, {}});
    });
}

void BrowserList::ShowPersons(CQelGroup& group)
{
    Fill(BrowserView::Group, [&](std::vector<BrowserModel::Node>& rows) {
        for (CQelPerson& person : group.GetPersons())
            rows.push_back({{BrowserRowData::kPerson, nullptr, &person, nullptr, BrowserRows::PersonText(person)}, {}});
    });
}

void BrowserList::ShowTests(BrowserView view, const std::vector<CQelTest*>& tests, bool headerWhenEmpty)
{
    Fill(view, [&](std::vector<BrowserModel::Node>& rows) {
        // A person without tests gets no rows at all. With headerWhenEmpty set, an empty list
        // still gets a "Tests - 0" header.
        if (tests.empty() && !headerWhenEmpty)
            return;
        BrowserModel::Node header{
            {BrowserRowData::kHeader, nullptr, nullptr, nullptr, BrowserRows::HeaderText(static_cast<int>(tests.size()))},
            {}};
        header.children.reserve(tests.size());
        // Test rows carry no text; their cells and sort keys are read from the test itself.
        for (CQelTest* test : tests)
            header.children.push_back({BrowserRowData::kTest, nullptr, nullptr, test, {}});
        rows.push_back(std::move(header));
    });
}

void BrowserList::SetMultiSelect(bool multiSelect)
{
    view_.setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void BrowserList::SortByClick(int column)
{
    if (column == sortColumn_) {
        // Clicking the same column toggles between 0 (ascending) and 1 (descending).
        sortDirection_ = sortDirection_ == 0 ? 1 : 0;
    } else {
        sortColumn_ = column;
        const BrowserView view = model_.View();
        // In the test views a new column keeps the current direction.
        if (view == BrowserView::Database || view == BrowserView::Group)
            sortDirection_ = 0;
    }
    view_.header()->setSortIndicator(column, sortDirection_ == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    model_.Sort(sortColumn_, sortDirection_ == 1);
}

void BrowserList::SortAsOpened()
{
    // SortByClick toggles when the column is unchanged. So this ends descending when column 0 was
    // already the sort column, and ascending otherwise.
    sortDirection_ = 0;
    SortByClick(0);
}

std::vector<const BrowserRowData*> BrowserList::SelectedRows() const
{
    // selectedRows gives no guaranteed list order, so the indexes are sorted by ListPlace.
    QModelIndexList selected = view_.selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return ListPlace(a) < ListPlace(b); });
    std::vector<const BrowserRowData*> rows;
    rows.reserve(selected.size());
    for (const QModelIndex& index : selected) {
        // Indexes the model cannot resolve are skipped, so the result can be shorter than the
        // selection.
        if (const BrowserRowData* row = model_.RowAt(index))
            rows.push_back(row);
    }
    return rows;
}

const BrowserRowData* BrowserList::FirstSelectedRow() const
{
    const QModelIndexList selected = view_.selectionModel()->selectedRows();
    if (selected.isEmpty())
        return nullptr;
    // Only the first one counts; finding it needs no sort.
    const QModelIndex* first = &selected.front();
    // A single linear pass for the smallest ListPlace replaces a full sort.
    for (const QModelIndex& index : selected) {
        if (ListPlace(index) < ListPlace(*first))
            first = &index;
    }
    return model_.RowAt(*first);
}

std::vector<CQelTest*> BrowserList::TestsUnderHeader() const
{
    std::vector<CQelTest*> tests;
    for (int top = 0; top < model_.TopLevelCount(); ++top) {
        const QModelIndex header = model_.index(top, 0);
        const BrowserRowData* row = model_.RowAt(header);
        // Only the children of header rows are collected; other top-level rows are skipped.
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

std::vector<CQelPerson*> BrowserList::Persons() const
{
    std::vector<CQelPerson*> persons;
    for (int row = 0; row < model_.TopLevelCount(); ++row) {
        const BrowserRowData* person = model_.RowAt(model_.index(row, 0));
        // Header and group rows have no person pointer and are left out.
        if (person != nullptr && person->person != nullptr)
            persons.push_back(person->person);
    }
    return persons;
}
