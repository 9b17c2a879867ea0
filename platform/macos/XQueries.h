#pragma once
// What the X server says of a window: its EWMH properties, its mapping.

#include <X11/Xlib.h>

#include <vector>

namespace macos {

// The property's 32-bit items (CARDINAL, WINDOW, ATOM ...), each in a long as
// Xlib hands them over; empty when it is not set or of another type.
std::vector<long> longProperty(::Display* display, Window window, Atom property, Atom type);
std::vector<long> longProperty(::Display* display, Window window, const char* property, Atom type);

// Whether an EWMH window manager announces itself on the root (its check
// window names itself), as every such manager does once it runs.
bool ewmhWindowManagerRuns(::Display* display);

// Whether the window is mapped (viewable or only unviewable because an
// ancestor is not) / made unmanaged (override-redirect).
bool isMapped(::Display* display, Window window);
bool isOverrideRedirect(::Display* display, Window window);

}  // namespace macos
