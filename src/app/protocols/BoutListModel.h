#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

// The bouts of a protocol being edited: one row per brake weight, its
// number (from 1) and its weight with one decimal. The column caption
// names the unit of the brake type; changing the type keeps the numbers.
class BoutListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit BoutListModel(QObject* parent = nullptr);

    const std::vector<double>& Weights() const { return weights_; }
    void SetWeights(const std::vector<double>& weights);
    void Append(double weight);
    // Rows out of range change nothing.
    void Remove(int row);
    void Replace(int row, double weight);

    // 0 kilograms, 1 percent of body weight.
    void SetBrakeType(std::int32_t brakeType);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a brake weight in the list.
    static QString WeightText(double weight);

private:
    bool ValidRow(int row) const { return row >= 0 && row < rowCount(); }

    std::vector<double> weights_;
    std::int32_t brakeType_ = 0;
};
