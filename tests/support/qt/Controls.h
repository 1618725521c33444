#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <vector>

#include "QtWait.h"

// The control of a window by its object name, as tests drive forms; a
// missing control or one of another kind fails the test with its name.
template <class T>
T& Control(const QWidget& window, const QString& name)
{
    T* control = window.findChild<T*>(name);
    if (control == nullptr)
        throw std::runtime_error("no control " + name.toStdString() + " of that kind in " +
                                 window.objectName().toStdString());
    return *control;
}

// The rows of a list or table as texts, the columns of a row joined by a
// blank: "1 7.5".
inline QStringList RowTexts(const QAbstractItemView& view)
{
    const QAbstractItemModel& model = *view.model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList columns;
        for (int column = 0; column < model.columnCount(); ++column)
            columns << model.index(row, column).data().toString();
        rows << columns.join(' ');
    }
    return rows;
}

// Whether a shown window keeps the size its layout gives it when the user
// drags its border either way, nothing in it squeezed below its least size.
inline bool KeepsItsSize(QWidget& window)
{
    const QSize size = window.size();
    for (const QSize other : {size + QSize(120, 80), size - QSize(120, 80)}) {
        window.resize(other);
        if (window.size() != size)
            return false;
    }
    return size == size.expandedTo(window.minimumSizeHint());
}

// The pages Ctrl+Tab brings up, in order, pressed once for every page of the
// tab widget, from the current page on.
inline std::vector<int> PagesReachedByCtrlTab(QTabWidget& pages)
{
    std::vector<int> reached;
    for (int i = 0; i < pages.count(); ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::sendEvent(&pages, &press);
        reached.push_back(pages.currentIndex());
    }
    return reached;
}

// The shown labels of a window whose text the window cuts: a line wider
// than its label, or wrapped lines taller than it. A label that cuts its
// text itself on purpose (an eliding one) answers a small size hint.
inline std::vector<std::string> LabelsNotWhole(const QWidget& window)
{
    std::vector<std::string> cut;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        const bool whole = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                             : label->width() >= label->sizeHint().width();
        if (!whole)
            cut.push_back(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"");
    }
    return cut;
}

// How the user finds the text of a read-only edit too narrow for it: "start"
// when the edit shows it from its first letter (an edit keeps its cursor in
// view), else "end"; and "+ tooltip" when the whole text is its tooltip.
inline std::string HowCutTextShows(const QLineEdit& edit)
{
    return std::string(edit.cursorPosition() == 0 ? "start" : "end") +
           (edit.toolTip() == edit.text() ? " + tooltip" : "");
}

// The tooltip the user gets when pointing at an item of a view; empty for
// none.
inline QString ToolTipOf(QAbstractItemView& view, const QModelIndex& index)
{
    // A tooltip of an earlier point is gone first.
    QToolTip::hideText();
    ProcessEventsUntil([] { return !QToolTip::isVisible(); });
    const QPoint at = view.visualRect(index).center();
    QHelpEvent event(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The lines in which a word-wrapped label shows its text at its present
// width, as the label breaks them.
inline QStringList ShownLines(const QLabel& label)
{
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        lines << label.text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}
