#pragma once

#include <string>
#include <vector>

// The windows of the display as its window manager stacks them, read from
// the root window's properties (EWMH) on a connection of its own. Window
// ids are those of the clients' own windows (QWidget::winId).
namespace WindowStacking {

// The name the running window manager gives itself; empty without one.
std::string WindowManagerName();

// The managed windows from the bottom to the top.
std::vector<unsigned long> BottomToTop();

// Whether both windows are managed and `upper` lies above `lower`.
bool IsAbove(unsigned long upper, unsigned long lower);

} // namespace WindowStacking
