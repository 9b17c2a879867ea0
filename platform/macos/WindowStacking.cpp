#include "macos/WindowStacking.h"

#include "macos/DisplayState.h"
#include "macos/FullScreenAvoidance.h"
#include "macos/ShieldingWindows.h"
#include "macos/WindowOcclusion.h"
#include "macos/XQueries.h"
#include "objc/CallbackGuard.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

extern id NSApp;

namespace macos::detail {
namespace {

Atom atom(::Display* x, const char* name) { return XInternAtom(x, name, False); }

std::vector<Window> childrenOf(::Display* x, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> list;
  if (XQueryTree(x, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
    list.assign(children, children + count);  // bottom to top
  }
  if (children != nullptr) XFree(children);
  return list;
}

bool hasProperty(::Display* x, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(x, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                        &remaining, &data) == Success &&
                     type != None;
  if (data != nullptr) XFree(data);
  return found;
}

// The application's window in a top-level: the top-level itself without a
// window manager, else the window inside its frame that the manager marked
// with WM_STATE.
Window clientOf(::Display* x, Window topLevel) {
  const Atom wmState = atom(x, "WM_STATE");
  if (hasProperty(x, topLevel, wmState)) return topLevel;
  std::vector<Window> level{topLevel};
  for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
    std::vector<Window> next;
    for (Window window : level) {
      for (Window child : childrenOf(x, window)) {
        if (hasProperty(x, child, wmState)) return child;
        next.push_back(child);
      }
    }
    level = std::move(next);
  }
  return topLevel;
}

// The windows whose property changes this connection hears.
std::set<Window>& watched() {
  static std::set<Window> windows;
  return windows;
}

void watch(::Display* x, Window window) {
  if (watched().insert(window).second) XSelectInput(x, window, PropertyChangeMask);
}

Stacking readStacking(::Display* x) {
  const Atom hidden = atom(x, "_NET_WM_STATE_HIDDEN");
  const Atom fullScreen = atom(x, "_NET_WM_STATE_FULLSCREEN");
  Stacking stacking;
  for (Window topLevel : childrenOf(x, DefaultRootWindow(x))) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, topLevel, &attributes) == 0) continue;
    StackedWindow window;
    window.topLevel = topLevel;
    window.frame = base::IntRect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                                 attributes.height + 2 * attributes.border_width);
    window.border = attributes.border_width;
    window.viewable = attributes.map_state == IsViewable;
    window.inputOutput = attributes.c_class == InputOutput;
    window.client = topLevel;
    if (window.viewable && window.inputOutput) {
      window.client = clientOf(x, topLevel);
      for (long state : longProperty(x, window.client, atom(x, "_NET_WM_STATE"), XA_ATOM)) {
        window.hidden = window.hidden || static_cast<Atom>(state) == hidden;
        window.fullScreen = window.fullScreen || static_cast<Atom>(state) == fullScreen;
      }
      watch(x, topLevel);
      watch(x, window.client);
    }
    stacking.push_back(window);
  }
  return stacking;
}

// The stacking last read, with the moves since applied; stale once an event
// changed it in a way the event alone does not describe. Restacked once a
// move applied since it was last handed on changed the order.
struct KnownStacking {
  std::optional<Stacking> stacking;
  bool stale = true;
  bool restacked = false;
};
KnownStacking& known() {
  static KnownStacking state;
  return state;
}

Stacking::const_iterator findTopLevel(const Stacking& stacking, Window window) {
  return std::find_if(stacking.begin(), stacking.end(), [window](const StackedWindow& w) { return w.topLevel == window; });
}

// A child of the root moved, resized or restacked: the event gives its place
// on the root, its size and the sibling it now lies on (none: the bottom).
bool applyConfigure(const XConfigureEvent& event) {
  std::optional<Stacking>& stacking = known().stacking;
  if (!stacking || event.event != DefaultRootWindow(event.display)) return false;
  auto found = std::find_if(stacking->begin(), stacking->end(),
                            [&event](const StackedWindow& w) { return w.topLevel == event.window; });
  if (found == stacking->end()) return false;
  const Window below = found == stacking->begin() ? None : std::prev(found)->topLevel;
  if (event.above != below) known().restacked = true;
  StackedWindow moved = *found;
  moved.frame = base::IntRect(event.x, event.y, event.width + 2 * event.border_width,
                              event.height + 2 * event.border_width);
  moved.border = event.border_width;
  stacking->erase(found);
  auto place = stacking->begin();
  if (event.above != None) {
    place = std::find_if(stacking->begin(), stacking->end(),
                         [&event](const StackedWindow& w) { return w.topLevel == event.above; });
    if (place == stacking->end()) return false;
    ++place;
  }
  stacking->insert(place, moved);
  return true;
}

void handOn(::Display* x, const Stacking& stacking) {
  keepShieldingWindows(x, stacking);
  updateOcclusion(x, stacking);
  keepOffFullScreens(x, stacking);
}

// After moves alone: no window was mapped, unmapped or restacked unless the
// order changed, and the desktop shown is the one last seen (its change makes
// the stacking stale).
void handOnMoves(::Display* x, const Stacking& stacking, bool restacked) {
  if (restacked) keepShieldingWindowsOnTop(x, stacking);
  updateOcclusion(x, stacking);
  keepOffFullScreens(x, stacking);
}

}  // namespace

void startWindowStacking() { stackingChanged(); }

bool affectsStacking(const XEvent& event) {
  switch (event.type) {
    case ConfigureNotify:
      if (!applyConfigure(event.xconfigure)) known().stale = true;
      return true;
    case CreateNotify:
    case DestroyNotify:
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
    case CirculateNotify:
    case GravityNotify:
      known().stale = true;
      return true;
    case PropertyNotify:
      if (event.xproperty.atom == atom(event.xany.display, "_NET_WM_STATE") ||
          event.xproperty.atom == atom(event.xany.display, "WM_STATE") ||
          event.xproperty.atom == atom(event.xany.display, "_NET_CURRENT_DESKTOP")) {
        known().stale = true;
        return true;
      }
      return false;
    default:
      return false;
  }
}

void stackingEventsTaken() {
  ::Display* x = xConnection();
  if (x == nullptr) return;
  if (known().stale || !known().stacking) {
    stackingChanged();
    return;
  }
  try {
    const IgnoringXErrors quiet(x);  // windows can vanish while they are looked at
    const bool restacked = std::exchange(known().restacked, false);
    handOnMoves(x, *known().stacking, restacked);
  } catch (...) {
    known().stale = true;  // read it all again next time rather than miss a restacking
    objc::reportCallbackFailure("window stacking");
  }
}

void stackingChanged() {
  ::Display* x = xConnection();
  if (x == nullptr) return;
  try {
    const IgnoringXErrors quiet(x);  // windows can vanish while they are read
    known().stale = false;
    known().restacked = false;
    known().stacking = readStacking(x);
    handOn(x, *known().stacking);
  } catch (...) {
    known().stale = true;
    objc::reportCallbackFailure("window stacking");
  }
}

std::vector<OurWindow> ourWindows() {
  std::vector<OurWindow> windows;
  // None before the application exists: asking for it would make it, and
  // connect GNUstep to the X server before the program has prepared it.
  if (NSApp == nil) return windows;
  objc::AutoreleasePool pool;
  for (id window : ns::Application(NSApp).windows()) {
    const NativeXWindow native = nativeXWindowOf(window);
    if (native.display != nullptr) windows.push_back({window, native});
  }
  return windows;
}

base::IntRect rectOnRoot(::Display* x, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x, window, &attributes) == 0) return {};
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
  return base::IntRect(left, top, attributes.width, attributes.height);
}

base::IntRect rectOnRoot(::Display* x, const Stacking& stacking, Window window) {
  const auto found = findTopLevel(stacking, window);
  if (found == stacking.end()) return rectOnRoot(x, window);
  const base::IntRect& frame = found->frame;
  return base::IntRect(frame.x() + found->border, frame.y() + found->border, frame.width() - 2 * found->border,
                       frame.height() - 2 * found->border);
}

Window topLevelOf(::Display* x, Window window) {
  const Window root = DefaultRootWindow(x);
  while (window != 0 && window != root) {
    Window rootOfTree = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, window, &rootOfTree, &parent, &children, &count) == 0) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

Window topLevelOf(::Display* x, const Stacking& stacking, Window window) {
  return findTopLevel(stacking, window) != stacking.end() ? window : topLevelOf(x, window);
}

}  // namespace macos::detail
