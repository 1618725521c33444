#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// The item delegate of a list or tree whose long names the view cuts short
// ("…"): pointed at, such an item shows its whole text in a tooltip, so
// that two long names that begin alike can be told apart. An item shown
// whole, or one with a tooltip of its own, shows what it would anyway.
class CutItemToolTips final : public QStyledItemDelegate {
public:
    // Becomes the view's item delegate; owned by the view.
    static void Install(QAbstractItemView& view);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Whether the item's text is wider than the room the view draws it in.
    bool IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
