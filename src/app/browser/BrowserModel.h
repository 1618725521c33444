#pragma once

#include <QAbstractItemModel>

#include <vector>

#include "BrowserRowData.h"

// The browser list's rows for one view: group rows, person rows, or one
// header row with the test rows as its children. Sorting moves the rows in
// place with a stable sort, so a view of tens of thousands of tests sorts
// about as fast as the rows themselves can be sorted.
class BrowserModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The drag format of the list's rows; the drop reads the list's own
    // selection, so the data carries nothing.
    static constexpr const char* kMimeType = "application/x-korvel-browser-rows";

    explicit BrowserModel(QObject* parent = nullptr);

    struct Node {
        BrowserRowData row;
        std::vector<BrowserRowData> children;
    };
    // Replaces every row.
    void Reset(BrowserView view, std::vector<Node> rows);
    // Appends a top-level row (used while filling, so that an error midway
    // keeps the rows added before it).
    void Append(Node node);
    BrowserView View() const { return view_; }

    // The row of an index, or null.
    const BrowserRowData* RowAt(const QModelIndex& index) const;
    // Top-level rows and children of the header, in list order.
    int TopLevelCount() const { return static_cast<int>(rows_.size()); }

    // Sorts the top-level rows by `column` and, in the person and container
    // views, also the children of the last top-level row when it is a
    // header. Stable: rows that compare equal keep their order.
    void Sort(int column, bool descending);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    template <class Row>
    std::vector<int> SortedOrder(const std::vector<Row>& rows, int column, bool descending) const;

    BrowserView view_ = BrowserView::Database;
    std::vector<Node> rows_;
};
