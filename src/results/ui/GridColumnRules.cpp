#include "GridColumnRules.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// Runs a rule of a grid whenever its rows change or its viewport is resized;
// lives as long as the grid.
class GridRule final : public QObject {
public:
    GridRule(QTableView& grid, std::function<void(QTableView&)> rule)
        : QObject(&grid), viewport_(grid.viewport()), rule_(std::move(rule))
    {
        viewport_->installEventFilter(this);
        const QAbstractItemModel* model = grid.model();
        const auto apply = [this] { Apply(); };
        connect(model, &QAbstractItemModel::modelReset, this, apply);
        connect(model, &QAbstractItemModel::rowsInserted, this, apply);
        connect(model, &QAbstractItemModel::rowsRemoved, this, apply);
        connect(model, &QAbstractItemModel::layoutChanged, this, apply);
        Apply();
    }

    void Apply()
    {
        // A grid that owns its model destroys it with itself, and the model
        // reports its rows going while the grid is no view any more.
        if (auto* grid = qobject_cast<QTableView*>(parent()))
            rule_(*grid);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == viewport_ && event->type() == QEvent::Resize)
            Apply();
        return false;
    }

private:
    QObject* viewport_;
    std::function<void(QTableView&)> rule_;
};

// The room of the vertical scroll bar that the grids were designed with.
constexpr int kScrollBarRoom = 17;

bool AllRowsFit(const QTableView& grid)
{
    return grid.verticalHeader()->length() <= grid.viewport()->height();
}

} // namespace

void WidenFirstColumnWhileAllRowsFit(QTableView& grid, int designedWidth)
{
    new GridRule(grid, [designedWidth](QTableView& g) {
        g.setColumnWidth(0, AllRowsFit(g) ? g.columnWidth(1) + kScrollBarRoom : designedWidth);
    });
}

void MakeRoomForEveryColumn(QTableView& grid)
{
    const QHeaderView& header = *grid.horizontalHeader();
    int columns = header.count() > 1 ? header.sectionSize(1) + kScrollBarRoom : 0;
    for (int c = 1; c < header.count(); ++c)
        columns += header.sectionSize(c);
    grid.setMinimumWidth(columns + 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width());
}

void WidenColumnWhileAllRowsFit(QTableView& grid, int column, int designedWidth)
{
    new GridRule(grid, [column, designedWidth](QTableView& g) {
        g.setColumnWidth(column, designedWidth + (AllRowsFit(g) ? kScrollBarRoom : 0));
    });
}

void KeepEveryColumnInView(QTableView& grid)
{
    auto* rule = new GridRule(grid, [](QTableView& g) {
        const QScrollBar& scrollBar = *g.verticalScrollBar();
        const bool scrollBarShows = g.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                                    (g.verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && !AllRowsFit(g));
        g.setMinimumWidth(g.horizontalHeader()->length() + 2 * g.frameWidth() +
                          (scrollBarShows ? scrollBar.sizeHint().width() : 0));
    });
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionResized, rule, [rule] { rule->Apply(); });
}

void FitColumnsToWholeHeaderWords(QTableView& grid)
{
    new GridRule(grid, [](QTableView& g) {
        QHeaderView& header = *g.horizontalHeader();
        const int columns = header.count();
        if (columns == 0)
            return;
        // Cells are measured in bold, as a selected row may show them; the
        // header's hint is as wide as its widest line, a word.
        QFont bold = g.font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int padding = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1) +
                            (g.showGrid() ? 1 : 0);
        const QAbstractItemModel& model = *g.model();
        std::vector<int> widths(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            int widest = header.sectionSizeHint(c);
            for (int r = 0; r < model.rowCount(); ++r)
                widest = std::max(widest, metrics.horizontalAdvance(model.index(r, c).data().toString()) + padding);
            widths[static_cast<std::size_t>(c)] = widest;
        }
        const int room = g.viewport()->width() - std::accumulate(widths.begin(), widths.end(), 0);
        for (int c = 0; c < columns; ++c) {
            const int share = room > 0 ? room / columns + (c < room % columns ? 1 : 0) : 0;
            header.resizeSection(c, widths[static_cast<std::size_t>(c)] + share);
        }
    });
}
