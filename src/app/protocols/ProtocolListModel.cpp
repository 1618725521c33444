/*
 * Holds the protocol rows of a two-column table (name and test count) and reorders them on demand.
 * Sort compares rows by name with CompareText or by test count, and it sorts stably. It then moves
 * every persistent index to the row where its protocol ended up, so a selection follows the same
 * protocol. Rows hold protocol pointers that they do not own; Protocol and data read through them.
 */
#include "ProtocolListModel.h"

#include <algorithm>
#include <cctype>

#include "CQelProtocol.h"

namespace {
// Letters compared without their case, A to Z, as the class library's
// CompareText does (other bytes by their value).
int CompareText(const std::string& a, const std::string& b)
{
    // Up to the shorter length, the first differing letter decides by its upper-case value;
    // otherwise the shorter text comes first, so "ab" sorts before "Abc".
    const std::size_t length = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        const int left = std::toupper(static_cast<unsigned char>(a[i]));
        const int right = std::toupper(static_cast<unsigned char>(b[i]));
        if (left != right)
            return left - right;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int Compare(const ProtocolListModel::Row& first, const ProtocolListModel::Row& second, int column)
{
    if (column == ProtocolListModel::kNameColumn)
        return CompareText(first.protocol->GetName(), second.protocol->GetName());
    // Second minus first puts more tests first: 5 against 3 gives -2, so the row with 5 sorts
    // earlier.
    return second.tests - first.tests;
}
} // namespace

ProtocolListModel::ProtocolListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ProtocolListModel::SetRows(std::vector<Row> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ProtocolListModel::Sort(int column, bool reversed)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are recorded by protocol pointer before the rows move, because their row
    // numbers are stale after sorting.
    const QModelIndexList before = persistentIndexList();
    std::vector<CQelProtocol*> order;
    for (const QModelIndex& index : before)
        order.push_back(rows_[static_cast<std::size_t>(index.row())].protocol);

    std::stable_sort(rows_.begin(), rows_.end(), [column, reversed](const Row& a, const Row& b) {
        // Reversing swaps the arguments instead of negating the result, so equal rows still
        // compare as not less and keep their order.
        return reversed ? Compare(b, a, column) < 0 : Compare(a, b, column) < 0;
    });

    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto found = std::find_if(rows_.begin(), rows_.end(),
                                        [&](const Row& row) { return row.protocol == order[static_cast<std::size_t>(i)]; });
        // Each old index goes to the new row of its protocol, in the same column.
        after << index(static_cast<int>(found - rows_.begin()), before[i].column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

CQelProtocol* ProtocolListModel::Protocol(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return rows_[static_cast<std::size_t>(row)].protocol;
}

int ProtocolListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ProtocolListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ProtocolListModel::data(const QModelIndex& index, int role) const
{
    // checkIndex rejects indexes that are invalid, from another model or out of range before rows_
    // is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        if (index.column() == kNameColumn)
            return QString::fromStdString(row.protocol->GetName());
        return QString::number(row.tests);
    }
    // Only the tests column is centred, matching its header.
    if (role == Qt::TextAlignmentRole && index.column() == kTestsColumn)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

QVariant ProtocolListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == kNameColumn)
            return QStringLiteral("Name");
        if (section == kTestsColumn)
            return QStringLiteral("Tests");
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section == kTestsColumn)
        return QVariant::fromValue(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}
