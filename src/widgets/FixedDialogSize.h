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

// Fixes a single-bordered dialog at the size given, widened to its whole
// title, which the user cannot change: Qt's fixed-size window hint acts on
// Windows alone. Never larger than the screen.
inline void FixDialogSizeAt(QWidget& dialog, const QSize& size)
{
    dialog.setFixedSize(size.expandedTo({TitleWidth(dialog), 0}).boundedTo(ScreenRoom(dialog)));
}

// Fixes a single-bordered dialog at the size its layout asks for, at least
// its designed one. Called once its content is filled in.
inline void FixDialogSize(QWidget& dialog)
{
    FixDialogSizeAt(dialog, dialog.size().expandedTo(dialog.sizeHint()));
}

// Puts a window in the middle of the screen.
inline void CentreOnScreen(QWidget& window)
{
    if (const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}
