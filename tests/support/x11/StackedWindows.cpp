/*
 * Helpers for window tests that ask the X server, through WindowStacking, how the window manager
 * stacks the program's own widgets, and that click them with xdotool and save screenshots. Every
 * window is named by Id, which prefers the native window handle, and BecomeAbove polls the
 * stacking order while processing Qt events until kLimit runs out.
 */
#include "StackedWindows.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <chrono>

#include "QtWait.h"
#include "TestArtifacts.h"
#include "WindowStacking.h"

namespace StackedWindows {

namespace {

using namespace std::chrono_literals;

// Generous, for a sanitizer build on two busy cores.
constexpr std::chrono::milliseconds kLimit = 20s;

// Checks every pair, so an empty upper or lower list gives true; each IsAbove call reads the
// stacking order anew from the X server.
bool AllAbove(const std::vector<const QWidget*>& upper, const std::vector<const QWidget*>& lower)
{
    for (const QWidget* u : upper)
        for (const QWidget* l : lower)
            if (!WindowStacking::IsAbove(Id(*u), Id(*l)))
                return false;
    return true;
}

} // namespace

bool OnAnXServerWithAWindowManager()
{
    // Needs both the xcb platform and a manager that sets the supporting check window; one without
    // a name still counts, as WindowManagerName then returns "(unnamed)".
    return QGuiApplication::platformName() == "xcb" && !WindowStacking::WindowManagerName().empty();
}

unsigned long Id(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    // Without a window handle the widget's own id is used.
    return static_cast<unsigned long>(handle != nullptr ? handle->winId() : window.winId());
}

bool ClickIn(const QWidget& window, const QPoint& point)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"mousemove", "--window", QString::number(Id(window)), QString::number(point.x()),
                              QString::number(point.y()), "click", "1"});
    // True only for a normal exit with code 0 within 15 seconds; if xdotool cannot start,
    // waitForFinished returns false.
    return xdotool.waitForFinished(15000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool BecomeAbove(const std::vector<const QWidget*>& upper, const std::vector<const QWidget*>& lower)
{
    return ProcessEventsUntil([&] { return AllAbove(upper, lower); }, kLimit);
}

void SaveScreen(QWidget& window, const QString& name)
{
    // Waits up to kLimit for the window to be exposed, but grabs the screen even if it never is.
    ProcessEventsUntil([&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); },
                       kLimit);
    // The server has every stroke of the repaint by the time it answers the
    // picture's request.
    window.repaint();
    // Window 0 grabs the whole screen; with no primary screen no picture is saved.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(ArtifactPath(name + ".png"));
}

} // namespace StackedWindows
