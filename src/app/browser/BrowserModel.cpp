/*
 * Serves the browser rows to Qt's item views as a two-level tree: a vector of top-level nodes,
 * each with a flat vector of children. An index's internal id records where it lives: 0 for a
 * top-level row, the parent's row + 1 for a child. That lets index, parent, rowCount and RowAt
 * work without pointers into the vectors. Cell text, captions and comparisons are delegated to
 * BrowserRows with the current view, which Reset sets together with the rows. Sort reorders the
 * vectors and remaps the persistent indexes, so the selection and current row follow their rows.
 */
#include "BrowserModel.h"

#include <QBrush>
#include <QFont>
#include <QMimeData>

#include <algorithm>
#include <numeric>

#include "BrowserIcons.h"

namespace {

constexpr int kColumns = 4;
// Background of header rows.
const QColor kHeaderColour(210, 233, 255);
// Child rows carry their parent's row + 1 as internal id; top-level rows 0.
constexpr quintptr kTopLevel = 0;

// These overloads let SortedOrder compare both top-level nodes and child rows with one template.
const BrowserRowData& RowOf(const BrowserModel::Node& node)
{
    return node.row;
}
const BrowserRowData& RowOf(const BrowserRowData& row)
{
    return row;
}

} // namespace

BrowserModel::BrowserModel(QObject* parent) : QAbstractItemModel(parent) {}

void BrowserModel::Reset(BrowserView view, std::vector<Node> rows)
{
    beginResetModel();
    view_ = view;
    rows_ = std::move(rows);
    endResetModel();
    // Captions depend on the view, so the header is told that all of them may have changed.
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void BrowserModel::Append(Node node)
{
    // The new row's number is the current size: with five rows it is 5.
    const int row = static_cast<int>(rows_.size());
    beginInsertRows({}, row, row);
    rows_.push_back(std::move(node));
    endInsertRows();
}

const BrowserRowData* BrowserModel::RowAt(const QModelIndex& index) const
{
    // Indexes from other models are rejected, as are stale rows beyond the vectors' ends.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    if (index.internalId() == kTopLevel)
        return index.row() < static_cast<int>(rows_.size()) ? &rows_[index.row()].row : nullptr;
    // A child's id minus 1 is its parent's row: id 3 means a child of top-level row 2.
    const auto parentRow = static_cast<std::size_t>(index.internalId() - 1);
    if (parentRow >= rows_.size() || index.row() >= static_cast<int>(rows_[parentRow].children.size()))
        return nullptr;
    return &rows_[parentRow].children[index.row()];
}

template <class Row>
std::vector<int> BrowserModel::SortedOrder(const std::vector<Row>& rows, int column, bool descending) const
{
    // A permutation of row numbers is sorted instead of the rows themselves. That way Sort can
    // move the rows and still know each one's old place.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int result = BrowserRows::Compare(view_, column, RowOf(rows[a]), RowOf(rows[b]));
        // Descending order flips the test rather than reversing the result, so equal rows keep
        // their order in both directions.
        return descending ? result > 0 : result < 0;
    });
    return order;
}

void BrowserModel::Sort(int column, bool descending)
{
    if (rows_.empty())
        return;
    emit layoutAboutToBeChanged();
    const std::vector<int> topOrder = SortedOrder(rows_, column, descending);
    std::vector<int> childOrder;
    const bool testView = view_ == BrowserView::Person || view_ == BrowserView::Container;
    // Only the last top-level row's children are sorted, and only in the test views. Other
    // children keep their order.
    Node* header = testView && rows_.back().row.IsHeader() ? &rows_.back() : nullptr;
    if (header != nullptr)
        childOrder = SortedOrder(header->children, column, descending);

    // New position of every old row, for the view's selection and current row.
    std::vector<int> topPlace(topOrder.size());
    // Inverting the permutation gives each old row's new row: topOrder {2, 0, 1} gives topPlace
    // {1, 2, 0}.
    for (std::size_t i = 0; i < topOrder.size(); ++i)
        topPlace[topOrder[i]] = static_cast<int>(i);
    std::vector<int> childPlace(childOrder.size());
    for (std::size_t i = 0; i < childOrder.size(); ++i)
        childPlace[childOrder[i]] = static_cast<int>(i);
    // The header's old row decides which children get new rows in the remap below, so it is taken
    // before the rows move.
    const int headerOldRow = header != nullptr ? static_cast<int>(rows_.size()) - 1 : -1;

    if (header != nullptr) {
        std::vector<BrowserRowData> children;
        children.reserve(childOrder.size());
        for (int i : childOrder)
            children.push_back(std::move(header->children[i]));
        header->children = std::move(children);
    }
    std::vector<Node> rows;
    rows.reserve(topOrder.size());
    for (int i : topOrder)
        rows.push_back(std::move(rows_[i]));
    rows_ = std::move(rows);

    // The persistent indexes still carry the old rows and ids, which is what topPlace and
    // childPlace are keyed by.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        if (old.internalId() == kTopLevel) {
            after.append(createIndex(topPlace[old.row()], old.column(), kTopLevel));
        } else {
            const int parentRow = static_cast<int>(old.internalId() - 1);
            const int newParent = topPlace[parentRow];
            // Children of other rows keep their row and only follow their parent to its new place.
            const int row = parentRow == headerOldRow ? childPlace[old.row()] : old.row();
            after.append(createIndex(row, old.column(), static_cast<quintptr>(newParent + 1)));
        }
    }
    // This must run between layoutAboutToBeChanged and layoutChanged so that the views' selection
    // and current index move with their rows.
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QModelIndex BrowserModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= kColumns)
        return {};
    if (!parent.isValid())
        return row < static_cast<int>(rows_.size()) ? createIndex(row, column, kTopLevel) : QModelIndex();
    // Only top-level rows have children, so the tree never goes deeper than two levels.
    if (parent.internalId() != kTopLevel || parent.row() >= static_cast<int>(rows_.size()))
        return {};
    if (row >= static_cast<int>(rows_[parent.row()].children.size()))
        return {};
    return createIndex(row, column, static_cast<quintptr>(parent.row() + 1));
}

QModelIndex BrowserModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kTopLevel)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kTopLevel);
}

int BrowserModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(rows_.size());
    // Only column 0 of a top-level row carries children.
    if (parent.internalId() != kTopLevel || parent.column() != 0 || parent.row() >= static_cast<int>(rows_.size()))
        return 0;
    return static_cast<int>(rows_[parent.row()].children.size());
}

int BrowserModel::columnCount(const QModelIndex& /*parent*/) const
{
    return kColumns;
}

QVariant BrowserModel::data(const QModelIndex& index, int role) const
{
    const BrowserRowData* row = RowAt(index);
    if (row == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(BrowserRows::CellText(view_, *row, index.column()));
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        // The icons are built once, on the first decoration request, so the GUI application must
        // exist by then.
        static const QIcon icons[] = {BrowserIconFor(BrowserIcon::Group), BrowserIconFor(BrowserIcon::Person),
                                      BrowserIconFor(BrowserIcon::Test)};
        // Kinds below 8 are their own index, headers take kind - 6.
        const int image = row->IsHeader() ? row->kind - 6 : row->kind;
        // A computed index outside 0 to 2 gets no icon.
        return image >= 0 && image <= 2 ? QVariant(icons[image]) : QVariant();
    }
    case Qt::FontRole:
        if (row->IsHeader()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        return row->IsHeader() ? QVariant(QBrush(kHeaderColour)) : QVariant();
    default:
        return {};
    }
}

QVariant BrowserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    return QString::fromLatin1(BrowserRows::ColumnCaption(view_, section));
}

Qt::ItemFlags BrowserModel::flags(const QModelIndex& index) const
{
    if (RowAt(index) == nullptr)
        return Qt::NoItemFlags;
    // Every resolvable row can be selected and dragged; none is editable or accepts drops.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList BrowserModel::mimeTypes() const
{
    return {QString::fromLatin1(kMimeType)};
}

QMimeData* BrowserModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    // Ownership of the returned data passes to Qt's drag handling.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeType), QByteArray());
    return data;
}

Qt::DropActions BrowserModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}
