/*
 * Reads EWMH properties of the root window over a new Xlib connection in each call, closed by
 * DisplayHandle on return. Property fetches one property of a required type and frees Xlib's
 * buffer. WindowManagerName follows _NET_SUPPORTING_WM_CHECK to the manager's own window for its
 * name, and IsAbove compares positions in _NET_CLIENT_LIST_STACKING.
 */
#include "WindowStacking.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>

namespace {

// Lets unique_ptr close the connection on every return path.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// Frees the buffer Xlib allocated for the property value.
struct XFreer {
    void operator()(unsigned char* data) const { XFree(data); }
};

// The values of a property of a window; empty when it has none.
template <class T>
std::vector<T> Property(Display* display, Window window, const char* name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    const Atom property = XInternAtom(display, name, False);
    // Asks for up to 1 << 20 32-bit units from offset 0 without deleting the property; a failed
    // request or no data gives an empty vector.
    if (XGetWindowProperty(display, window, property, 0, 1L << 20, False, type, &actualType, &format, &count,
                           &after, &raw) != Success ||
        raw == nullptr)
        return {};
    std::unique_ptr<unsigned char, XFreer> data(raw);
    // A property of another type is dropped, not reinterpreted; data still frees the buffer.
    if (actualType != type)
        return {};
    // Xlib hands 32-bit items as longs.
    const T* items = reinterpret_cast<const T*>(data.get());
    // count is the number of items, not bytes, so T must match the format: unsigned long for
    // 32-bit window ids, char for 8-bit strings.
    return std::vector<T>(items, items + count);
}

} // namespace

namespace WindowStacking {

std::string WindowManagerName()
{
    // With no reachable display the name is empty, which callers read as no window manager.
    const DisplayHandle display(XOpenDisplay(nullptr));
    if (!display)
        return {};
    const Window root = DefaultRootWindow(display.get());
    const std::vector<unsigned long> check =
        Property<unsigned long>(display.get(), root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    // No check window means no EWMH window manager runs, so the result is empty.
    if (check.empty())
        return {};
    const Atom utf8 = XInternAtom(display.get(), "UTF8_STRING", False);
    const std::vector<char> name = Property<char>(display.get(), check.front(), "_NET_WM_NAME", utf8);
    // A manager with a check window but no UTF-8 name still gives a non-empty string.
    return name.empty() ? std::string("(unnamed)") : std::string(name.begin(), name.end());
}

std::vector<unsigned long> BottomToTop()
{
    const DisplayHandle display(XOpenDisplay(nullptr));
    if (!display)
        return {};
    return Property<unsigned long>(display.get(), DefaultRootWindow(display.get()), "_NET_CLIENT_LIST_STACKING",
                                   XA_WINDOW);
}

bool IsAbove(unsigned long upper, unsigned long lower)
{
    const std::vector<unsigned long> order = BottomToTop();
    const auto top = std::find(order.begin(), order.end(), upper);
    const auto bottom = std::find(order.begin(), order.end(), lower);
    // Later in the bottom-to-top list means higher; an unmanaged window or an unreadable list
    // gives false, and the same id for both also gives false.
    return top != order.end() && bottom != order.end() && top > bottom;
}

} // namespace WindowStacking
