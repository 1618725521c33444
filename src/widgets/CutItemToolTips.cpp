/*
 * An item delegate that shows an item's whole display text as a tooltip only when the view has cut
 * it. It decides this by comparing the text's width with the text rectangle the style gives that
 * item.
 */
#include "CutItemToolTips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

void CutItemToolTips::Install(QAbstractItemView& view)
{
    view.setItemDelegate(new CutItemToolTips(&view));
}

bool CutItemToolTips::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    // Other events, and items with a tooltip from the model, get the default handling.
    if (event->type() != QEvent::ToolTip || view == nullptr || !index.isValid() ||
        index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (!IsCut(option, index)) {
        // An item that is not cut hides any tooltip left over from a cut neighbour, and the event
        // counts as handled.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(), option.rect);
    return true;
}

bool CutItemToolTips::IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    // Fills in text, font and features from the model, the way painting would.
    initStyleOption(&item, index);
    if (!item.features.testFlag(QStyleOptionViewItem::HasDisplay))
        return false;
    const QWidget* widget = item.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The style draws the text inside this room, less a margin either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).width() - 2 * margin;
    return item.fontMetrics.horizontalAdvance(item.text) > room;
}
