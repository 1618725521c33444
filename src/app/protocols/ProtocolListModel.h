#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

class CQelProtocol;

// The protocols of the test start dialog: the name and the number of stored
// tests of each, in an order of the dialog's own: by name (letter case
// ignored) or by tests (most first), either way round.
class ProtocolListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kNameColumn = 0, kTestsColumn = 1 };

    struct Row {
        CQelProtocol* protocol; // the data manager's, not owned
        std::int32_t tests;
    };

    explicit ProtocolListModel(QObject* parent = nullptr);

    // Replaces every row, in the given order.
    void SetRows(std::vector<Row> rows);
    // Orders the rows by the column; `reversed` swaps every comparison.
    // Rows that compare equal keep their order.
    void Sort(int column, bool reversed);

    // Null for a row out of range.
    CQelProtocol* Protocol(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Row> rows_;
};
