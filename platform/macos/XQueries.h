#pragma once
// What the X server says of a window (its EWMH properties, its mapping,
// whether the keyboard is in it), and what the program asks of the window
// manager.

#include <X11/Xlib.h>

#include <vector>

namespace macos {

// The property's 32-bit items (CARDINAL, WINDOW, ATOM ...), each in a long as
// Xlib hands them over; empty when it is not set or of another type.
std::vector<long> longProperty(::Display* display, Window window, Atom property, Atom type);
std::vector<long> longProperty(::Display* display, Window window, const char* property, Atom type);

// Whether an EWMH window manager announces itself on the root (its check
// window names itself), as every such manager does once it runs. A check
// window left behind by a manager that has gone answers false.
bool ewmhWindowManagerRuns(::Display* display);

// Asks the window manager, through the root, to change something of a
// mapped client window (an EWMH client message of `messageType` with three
// data items, sent as an application's request).
void askWindowManager(::Display* display, Window window, Atom messageType, long first, long second, long third);

// Who asks the window manager to activate a window (EWMH's source
// indication): the window's own program, or a pager acting on the user's
// word, which window managers honour whatever the time.
enum class ActivationSource : long { Application = 1, Pager = 2 };

// Asks the window manager to activate a mapped client window: to show it,
// raise it and give it the keyboard (_NET_ACTIVE_WINDOW, now).
void askToActivate(::Display* display, Window window, ActivationSource source);

// Whether `window` is `ancestor` or lies inside it.
bool liesWithin(::Display* display, Window window, Window ancestor);

// Whether the keyboard focus is in `window` or in a window inside it.
bool keyboardIsWithin(::Display* display, Window window);

// Windows of other programs can vanish between two requests about them.
// While it lives, the X errors of requests on `display` are dropped instead
// of ending the program (Xlib's default); errors of other connections go to
// the handler there was. Scopes may nest.
class IgnoringXErrors {
 public:
  explicit IgnoringXErrors(::Display* display);
  IgnoringXErrors(const IgnoringXErrors&) = delete;
  IgnoringXErrors& operator=(const IgnoringXErrors&) = delete;
  ~IgnoringXErrors();

 private:
  ::Display* display_;
};

// Whether the window is mapped (viewable or only unviewable because an
// ancestor is not) / made unmanaged (override-redirect).
bool isMapped(::Display* display, Window window);
bool isOverrideRedirect(::Display* display, Window window);

}  // namespace macos
