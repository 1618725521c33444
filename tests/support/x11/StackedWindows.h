#pragma once

#include <QPoint>
#include <QString>

#include <vector>

class QWidget;

// The program's own windows on an X server with a window manager, as the
// window manager stacks them; for window tests run under
// tests/support/with-own-display --window-manager.
namespace StackedWindows {

bool OnAnXServerWithAWindowManager();

// The window's present id on the display. The platform makes a window anew
// when it is to stay on top from its showing on, and the widget's own id
// does not follow.
unsigned long Id(const QWidget& window);

// Clicks the left button through the X server at a point of the window's
// own coordinates: wherever the window manager has put the window by then,
// the click lands on what the point names. Whether xdotool did it.
bool ClickIn(const QWidget& window, const QPoint& point);

// Waits, within a bound, until every window of `upper` lies above every one
// of `lower`; whether they do.
bool BecomeAbove(const std::vector<const QWidget*>& upper, const std::vector<const QWidget*>& lower);

// A picture of the whole screen as the user sees it, taken once the window
// is painted whole, into the test artifacts as <name>.png.
void SaveScreen(QWidget& window, const QString& name);

} // namespace StackedWindows
