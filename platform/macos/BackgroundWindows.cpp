#include "macos/BackgroundWindows.h"

#include "macos/NativeXWindow.h"
#include "macos/XQueries.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <stdexcept>

namespace macos {
namespace {

using OrderWindow = void (*)(id, SEL, int, int, int);
using SetInputFocus = void (*)(id, SEL, int);
OrderWindow originalOrderBackgroundWindow = nullptr;
SetInputFocus originalSetInputFocus = nullptr;

// A program started from another one that keeps the keyboard (a terminal, a
// launcher) shows its first windows in front, as desktops do for a program
// just started: while the keyboard stays where it was at the launch, and for
// no longer than a launch takes, so that an alert of much later does not take
// the keys typed in that terminal.
constexpr std::chrono::seconds kLaunchInFront{15};

struct Launch {
  std::chrono::steady_clock::time_point time;
  Window focus = None;
  bool over = false;  // the keyboard went elsewhere since, or the time passed
};

Launch& launch() {
  static Launch kept;
  return kept;
}

Window focusNow(::Display* x) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  return focus;
}

bool stillLaunching(::Display* x) {
  Launch& now = launch();
  if (!now.over) {
    now.over = focusNow(x) != now.focus || std::chrono::steady_clock::now() - now.time > kLaunchInFront;
  }
  return !now.over;
}

// The X windows shown while another program had the keyboard, until they
// take it or go.
std::set<Window>& shownInTheBackground() {
  static std::set<Window> windows;
  return windows;
}

bool isViewable(::Display* x, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// A window that takes the keyboard when it is shown: none of the menus' or
// the unmanaged ones (the notch).
bool takesKeys(const ns::Window& window, const NativeXWindow& x) {
  return window && window.canBecomeKeyWindow() && !window.isKindOf("NSMenuPanel") &&
         !isOverrideRedirect(x.display, x.window);
}

std::vector<long> windowStates(const NativeXWindow& x) {
  return longProperty(x.display, x.window, "_NET_WM_STATE", XA_ATOM);
}

void setWindowStates(const NativeXWindow& x, const std::vector<long>& states) {
  XChangeProperty(x.display, x.window, XInternAtom(x.display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
}

// Before it is mapped, where a window manager reads both.
void showInTheBackground(const NativeXWindow& x) {
  const long neverFocused = 0;
  XChangeProperty(x.display, x.window, XInternAtom(x.display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&neverFocused), 1);
  const auto attention = static_cast<long>(XInternAtom(x.display, "_NET_WM_STATE_DEMANDS_ATTENTION", False));
  std::vector<long> states = windowStates(x);
  if (std::ranges::find(states, attention) == states.end()) {
    states.push_back(attention);
    setWindowStates(x, states);
  }
  shownInTheBackground().insert(x.window);
}

// Shown again while the program has the keyboard: as any window it shows.
void showInFront(const NativeXWindow& x) {
  if (shownInTheBackground().erase(x.window) == 0) return;
  XDeleteProperty(x.display, x.window, XInternAtom(x.display, "_NET_WM_USER_TIME", False));
  const auto attention = static_cast<long>(XInternAtom(x.display, "_NET_WM_STATE_DEMANDS_ATTENTION", False));
  std::vector<long> states = windowStates(x);
  if (std::erase(states, attention) > 0) setWindowStates(x, states);
}

// Once it is mapped, the window manager is asked again for the attention it
// gives: some keep only the states they set themselves when they map a
// window (fluxbox).
void askForAttention(const NativeXWindow& x) {
  if (!ewmhWindowManagerRuns(x.display)) return;
  constexpr long kAdd = 1;  // _NET_WM_STATE_ADD
  askWindowManager(x.display, x.window, XInternAtom(x.display, "_NET_WM_STATE", False), kAdd,
                   static_cast<long>(XInternAtom(x.display, "_NET_WM_STATE_DEMANDS_ATTENTION", False)), 0);
  XFlush(x.display);
}

void orderBackgroundWindow(id self, SEL selector, int place, int relativeTo, int number) {
  bool inTheBackground = false;
  objc::runGuarded("windows shown in the background", [&] {
    const NativeXWindow x = nativeXWindowNumbered(number);
    if (x.display == nullptr) return;
    if (place == ns::WindowOut) {
      shownInTheBackground().erase(x.window);
      return;
    }
    const IgnoringXErrors gone(x.display);
    if (isViewable(x.display, x.window)) return;  // already shown: it keeps what it had
    if (!takesKeys(ns::Window(ns::Application::shared().windowWithWindowNumber(number)), x)) return;
    inTheBackground = anotherProgramHasTheKeyboard() && !stillLaunching(x.display);
    if (inTheBackground) {
      showInTheBackground(x);
    } else {
      showInFront(x);
    }
  });
  originalOrderBackgroundWindow(self, selector, place, relativeTo, number);
  if (inTheBackground) {
    objc::runGuarded("windows shown in the background: attention",
                     [&] { askForAttention(nativeXWindowNumbered(number)); });
  }
}

// Whether the application handles a click or a key of the user's now.
bool handlingTheUsersInput() {
  const ns::Event event(ns::Application::shared().currentEvent());
  if (!event) return false;
  switch (event.type()) {
    case ns::EventTypeLeftMouseDown:
    case ns::EventTypeRightMouseDown:
    case ns::EventTypeOtherMouseDown:
    case ns::EventTypeKeyDown: return true;
    default: return false;
  }
}

// GNUstep gives a window it makes key the X focus; a window shown in the
// background gets it only once the user comes to it.
void setInputFocus(id self, SEL selector, int number) {
  const bool held = objc::runGuardedOr("windows shown in the background: the focus", false, [&] {
    const NativeXWindow x = nativeXWindowNumbered(number);
    if (x.display == nullptr || !shownInTheBackground().contains(x.window)) return false;
    if (!handlingTheUsersInput() && anotherProgramHasTheKeyboard()) return true;
    shownInTheBackground().erase(x.window);
    return false;
  });
  if (!held) originalSetInputFocus(self, selector, number);
}

}  // namespace

bool anotherProgramHasTheKeyboard() {
  ::Display* x = gnustepXConnection();
  if (x == nullptr) return false;
  const Window focus = focusNow(x);
  if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(x)) return false;
  const std::vector<long> check = longProperty(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.size() == 1 && static_cast<Window>(check[0]) == focus) return false;
  const IgnoringXErrors gone(x);
  if (!isViewable(x, focus)) return false;
  std::set<Window> ours;
  for (const id window : ns::Application::shared().windows()) ours.insert(nativeXWindowOf(window).window);
  // The focus or a window it lies in (another program's view embedded in
  // one of ours) is ours.
  for (Window window = focus; window != None;) {
    if (ours.contains(window)) return false;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &count) == 0) break;
    if (children != nullptr) XFree(children);
    if (parent == root) break;
    window = parent;
  }
  return true;
}

void installBackgroundWindows() {
  static bool installed = false;
  if (installed) return;
  Class server = objc::classNamed("XGServer");
  if (server == Nil) throw std::logic_error("windows shown in the background: GNUstep's X display server is not loaded");
  originalOrderBackgroundWindow =
      objc::functionCast<OrderWindow>(objc::replaceMethodKeepingTypes(server, "orderwindow:::", &orderBackgroundWindow));
  originalSetInputFocus =
      objc::functionCast<SetInputFocus>(objc::replaceMethodKeepingTypes(server, "setinputfocus:", &setInputFocus));
  launch().time = std::chrono::steady_clock::now();
  if (::Display* x = gnustepXConnection()) launch().focus = focusNow(x);
  installed = true;
}

}  // namespace macos
