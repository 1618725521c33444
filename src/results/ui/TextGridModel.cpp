/*
 * Serves a grid of strings to Qt views: the header sets the column count, rows_ sets the row
 * count, and data answers each role from the cell text, the per-column colour and font, or the
 * background callback. Rows are replaced whole through SetRows. The colour, font and background
 * setters only store their values and emit no signal; RefreshBackgrounds tells the views that the
 * backgrounds may have changed.
 */
#include "TextGridModel.h"

TextGridModel::TextGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TextGridModel::SetHeader(const QStringList& header)
{
    // A reset, because a new header can change the column count.
    beginResetModel();
    header_ = header;
    endResetModel();
}

void TextGridModel::SetRows(std::vector<QStringList> rows)
{
    // The same shape keeps the views' selection and scroll position.
    if (rows.size() == rows_.size() && !rows_.empty()) {
        rows_ = std::move(rows);
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TextGridModel::SetColumnColours(std::vector<QColor> colours)
{
    columnColours_ = std::move(colours);
}

void TextGridModel::SetColumnFont(int column, const QFont& font)
{
    if (column < 0)
        return;
    // The vector grows to reach the column, and the slots in between stay empty. Setting column 3
    // first gives four slots with only the last one set.
    if (std::size_t(column) >= columnFonts_.size())
        columnFonts_.resize(std::size_t(column) + 1);
    columnFonts_[std::size_t(column)] = font;
}

void TextGridModel::SetBackground(Background background)
{
    background_ = std::move(background);
}

void TextGridModel::RefreshBackgrounds()
{
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
}

QString TextGridModel::Cell(int row, int column) const
{
    // A row out of range or a negative column gives an empty string, and so does a column past the
    // row's own length, through QStringList::value.
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    return rows_[static_cast<std::size_t>(row)].value(column);
}

int TextGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: child indexes have no rows or columns.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::ToolTipRole:
        // Only the chosen column has tooltips; the default of -1 matches none.
        if (index.column() == toolTipColumn_)
            return Cell(index.row(), index.column());
        return {};
    case Qt::ForegroundRole:
        if (static_cast<std::size_t>(index.column()) < columnColours_.size())
            return columnColours_[static_cast<std::size_t>(index.column())];
        return {};
    case Qt::FontRole:
        if (static_cast<std::size_t>(index.column()) < columnFonts_.size() &&
            columnFonts_[static_cast<std::size_t>(index.column())])
            return *columnFonts_[static_cast<std::size_t>(index.column())];
        return {};
    case Qt::BackgroundRole:
        // An invalid colour from the callback falls through to an empty variant, which leaves the
        // view's own background.
        if (background_) {
            const QColor colour = background_(index.row(), index.column());
            if (colour.isValid())
                return colour;
        }
        return {};
    default:
        return {};
    }
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // There is no vertical header, and a section past the header's length gets an empty text
    // through value.
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return header_.value(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}
