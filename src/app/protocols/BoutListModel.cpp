#include "BoutListModel.h"

#include "CQelProtocol.h"

BoutListModel::BoutListModel(QObject* parent) : QAbstractTableModel(parent) {}

void BoutListModel::SetWeights(const std::vector<double>& weights)
{
    beginResetModel();
    weights_ = weights;
    endResetModel();
}

void BoutListModel::Append(double weight)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    weights_.push_back(weight);
    endInsertRows();
}

void BoutListModel::Remove(int row)
{
    if (!ValidRow(row))
        return;
    // Every row below takes a new number: the list is laid out anew.
    beginResetModel();
    weights_.erase(weights_.begin() + row);
    endResetModel();
}

void BoutListModel::Replace(int row, double weight)
{
    if (!ValidRow(row))
        return;
    weights_[static_cast<std::size_t>(row)] = weight;
    emit dataChanged(index(row, 1), index(row, 1));
}

void BoutListModel::SetBrakeType(std::int32_t brakeType)
{
    if (brakeType == brakeType_)
        return;
    brakeType_ = brakeType;
    emit headerDataChanged(Qt::Horizontal, 1, 1);
}

int BoutListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(weights_.size());
}

int BoutListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant BoutListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    return WeightText(weights_[static_cast<std::size_t>(index.row())]);
}

QVariant BoutListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("Bout");
    if (section == 1)
        return brakeType_ == 1 ? QStringLiteral("Brake Weight [%]") : QStringLiteral("Brake Weight [kg]");
    return {};
}

QString BoutListModel::WeightText(double weight)
{
    // Rounded from the decimal the weight was entered as, as every other
    // window writes a brake weight: 5.85 kg reads 5.9, not the 5.8 of the
    // double just below it. A percentage has its one decimal already.
    return QString::fromStdString(BrakeWeightText(weight, ffFixed, 4, 1));
}
