#pragma once

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

// The room a window may take on the screen it opens on: the screen less its
// panels, and less a title bar in height.
inline QSize ScreenRoom(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return screen->availableGeometry().size() - QSize(0, titleBar);
}

// The width a window's title bar needs to show the whole title beside its
// buttons; the window manager draws it, in a font of its own, so bold and
// with room to spare.
inline int TitleWidth(const QWidget& window)
{
    QFont font = window.font();
    font.setBold(true);
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + 5 * titleBar;
}

// Gives a single-bordered dialog the size its layout asks for (at least its
// designed one and `least`) and its whole title, which the user cannot
// change: Qt's fixed-size window hint acts on Windows alone. Never larger
// than the screen. Called once its content is filled in.
inline void FixDialogSize(QWidget& dialog, const QSize& least = {})
{
    const QSize wanted = dialog.size().expandedTo(dialog.sizeHint()).expandedTo(least);
    dialog.setFixedSize(wanted.expandedTo({TitleWidth(dialog), 0}).boundedTo(ScreenRoom(dialog)));
}

// Puts a window in the middle of the screen.
inline void CentreOnScreen(QWidget& window)
{
    if (const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}
