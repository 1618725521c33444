#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// A grid of texts for the result windows' tables: a header row, rows of
// cells shown centred, a colour and, when given, a font for the texts of
// each column and a background colour per cell. Rows are replaced as a whole.
class TextGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Gives the background of a cell, or an invalid colour for the view's own.
    using Background = std::function<QColor(int row, int column)>;

    explicit TextGridModel(QObject* parent = nullptr);

    void SetHeader(const QStringList& header);
    void SetRows(std::vector<QStringList> rows);
    void SetColumnColours(std::vector<QColor> colours);
    // The font of a column's cells (not its header); the view's own without one.
    void SetColumnFont(int column, const QFont& font);
    void SetBackground(Background background);
    // The cells of a column carry their whole text as their tooltip, for a
    // column narrower than its longest texts.
    void SetToolTipColumn(int column) { toolTipColumn_ = column; }
    // Tells the views that the backgrounds may have changed.
    void RefreshBackgrounds();

    QString Cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList header_;
    std::vector<QStringList> rows_;
    std::vector<QColor> columnColours_;
    std::vector<std::optional<QFont>> columnFonts_;
    Background background_;
    int toolTipColumn_ = -1;
};
