#include "macos/ShieldingWindows.h"

#include "macos/DisplayServices.h"
#include "macos/NativeXWindow.h"
#include "macos/DisplayState.h"
#include "macos/WindowCollectionBehavior.h"
#include "macos/WindowDeallocation.h"
#include "macos/XQueries.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Runtime.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace macos {
namespace {

struct Originals {
  IMP setLevel = nullptr;
  IMP initBackendWindow = nullptr;
  IMP orderWindow = nullptr;
};

Originals& originals() {
  static Originals imps;
  return imps;
}

// NSWindows at the shielding level (not retained; forgotten when deallocated).
std::unordered_set<id>& shieldingWindows() {
  static std::unordered_set<id> windows;
  return windows;
}

// The desktop each shown shielding window belongs to, for windows that do
// not join all spaces; a window manager shows no unmanaged window on one
// desktop only, so the keeper hides and shows them as desktops change.
std::unordered_map<id, long>& windowDesktops() {
  static std::unordered_map<id, long> desktops;
  return desktops;
}

// Whether a window's X window is unmanaged, as set or read here last. Only
// this file changes it on a window that exists (GNUstep sets it once, when
// it makes the window), so the keeper need not ask the server on each
// reading of the stacking; a new X window of the window is asked about anew.
struct KnownManagement {
  Window xWindow = 0;
  bool unmanaged = false;
};
std::unordered_map<id, KnownManagement>& knownManagement() {
  static std::unordered_map<id, KnownManagement> windows;
  return windows;
}

bool isUnmanaged(id window, const NativeXWindow& target) {
  const auto found = knownManagement().find(window);
  if (found != knownManagement().end() && found->second.xWindow == target.window) return found->second.unmanaged;
  const bool unmanaged = isOverrideRedirect(target.display, target.window);
  knownManagement()[window] = {target.window, unmanaged};
  return unmanaged;
}

bool atShieldingLevel(long level) { return level >= kShieldingWindowLevel; }

bool joinsAllSpaces(id window) {
  return (ns::Window(window).collectionBehavior() & ns::WindowCollectionBehaviorCanJoinAllSpaces) != 0;
}

// ---- Keeping them on top ---------------------------------------------------------

// The X windows of the shielding windows now shown, in no particular order.
std::vector<Window> shownShieldingXWindows() {
  std::vector<Window> shown;
  for (id window : shieldingWindows()) {
    if (!ns::Window(window).isVisible()) continue;
    const NativeXWindow target = nativeXWindowOf(window);
    if (target.display != nullptr && isUnmanaged(window, target)) {
      shown.push_back(target.window);
    }
  }
  return shown;
}

// The desktop the window manager shows now; -1 without one.
long currentDesktop(::Display* x) {
  if (x == nullptr) return -1;
  const std::vector<long> current = longProperty(x, DefaultRootWindow(x), "_NET_CURRENT_DESKTOP", XA_CARDINAL);
  return current.size() == 1 ? current[0] : -1;
}

// The desktop whose windows are shown, as last seen; a change of it moves
// the shielding windows that belong to one desktop.
long& shownDesktop() {
  static long desktop = -1;
  return desktop;
}

// Shows the shielding windows of the desktop now shown and hides those of
// other desktops.
void followDesktop(::Display* x, long current) {
  for (const auto& [window, desktop] : windowDesktops()) {
    if (!ns::Window(window).isVisible()) continue;
    const NativeXWindow target = nativeXWindowOf(window);
    if (target.display == nullptr) continue;
    const bool wanted = desktop < 0 || current < 0 || desktop == current;
    if (wanted == isMapped(x, target.window)) continue;
    if (wanted) {
      XMapRaised(x, target.window);
    } else {
      XUnmapWindow(x, target.window);
    }
  }
  XFlush(x);
}

// Raises the shown shielding windows when a mapped window lies above one of
// them in the stacking (bottom to top).
void keepOnTop(::Display* x, const detail::Stacking& stacking) {
  const std::vector<Window> shielding = shownShieldingXWindows();
  if (shielding.empty()) return;
  bool covered = false;
  std::size_t seen = 0;
  // From the top down, until every shielding window has been passed.
  for (auto window = stacking.rbegin(); window != stacking.rend() && seen < shielding.size(); ++window) {
    if (std::find(shielding.begin(), shielding.end(), window->topLevel) != shielding.end()) {
      ++seen;
    } else if (window->viewable) {
      covered = true;
      break;
    }
  }
  if (!covered) return;
  for (Window window : shielding) XRaiseWindow(x, window);
  XFlush(x);
}

// ---- NSWindow hooks ------------------------------------------------------------

// Makes the window's X window unmanaged, or managed again, as its level
// says. A window manager decides when a window is mapped: an unmapped
// window just changes; a shown one is withdrawn and shown again.
void applyManagement(id window) {
  const NativeXWindow target = nativeXWindowOf(window);
  if (target.display == nullptr) return;  // set when GNUstep makes the X window
  const bool unmanaged = shieldingWindows().count(window) != 0;
  knownManagement()[window] = {target.window, unmanaged};
  if (isOverrideRedirect(target.display, target.window) == unmanaged) return;
  const ns::Window shown(window);
  const bool visible = shown.isVisible();
  if (visible) shown.orderOut();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = unmanaged ? True : False;
  XChangeWindowAttributes(target.display, target.window, CWOverrideRedirect, &attributes);
  XFlush(target.display);
  if (visible) shown.orderFront();
}

void setLevel(id self, SEL selector, objc::NSInteger level) {
  objc::functionCast<void (*)(id, SEL, objc::NSInteger)>(originals().setLevel)(self, selector, level);
  objc::runGuarded("shielding windows: a level change", [&] {
    if (atShieldingLevel(level)) {
      shieldingWindows().insert(self);
    } else {
      shieldingWindows().erase(self);
      windowDesktops().erase(self);
    }
    applyManagement(self);
  });
}

// A deferred or one-shot window gets its X window here, not yet mapped.
void initBackendWindow(id self, SEL selector) {
  objc::functionCast<void (*)(id, SEL)>(originals().initBackendWindow)(self, selector);
  if (shieldingWindows().count(self) != 0) objc::runGuarded("shielding windows: making an X window", [&] { applyManagement(self); });
}

void orderWindow(id self, SEL selector, ns::WindowOrderingMode place, objc::NSInteger relativeTo) {
  const bool shielding = shieldingWindows().count(self) != 0;
  const bool wasShown = shielding && windowDesktops().count(self) != 0;
  objc::functionCast<void (*)(id, SEL, ns::WindowOrderingMode, objc::NSInteger)>(originals().orderWindow)(self, selector, place, relativeTo);
  if (!shielding) return;
  objc::runGuarded("shielding windows: ordering", [&] {
    if (place == ns::WindowOut) {
      windowDesktops().erase(self);
      return;
    }
    // A window on one desktop belongs to the one shown when it comes in.
    if (!wasShown) windowDesktops()[self] = joinsAllSpaces(self) ? -1 : currentDesktop(detail::xConnection());
    // GNUstep keeps a window it orders in below the focused one while the
    // application is not active; a shielding window goes on top at once.
    detail::stackingChanged();
  });
}

void forgetWindow(id window) {
  shieldingWindows().erase(window);
  knownManagement().erase(window);
  windowDesktops().erase(window);
}

}  // namespace

bool hasShieldingXWindow(id nsWindow) {
  const NativeXWindow target = nativeXWindowOf(nsWindow);
  return target.display != nullptr && isOverrideRedirect(target.display, target.window);
}

namespace detail {

void keepShieldingWindows(::Display* x, const Stacking& stacking) {
  const long current = currentDesktop(x);
  if (current != shownDesktop()) {
    shownDesktop() = current;
    followDesktop(x, current);
  }
  keepOnTop(x, stacking);
}

void keepShieldingWindowsOnTop(::Display* x, const Stacking& stacking) { keepOnTop(x, stacking); }

}  // namespace detail

void installShieldingWindows() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class windowClass = objc::classNamed("NSWindow");
  Originals& imps = originals();
  imps.setLevel = objc::replaceMethodKeepingTypes(windowClass, "setLevel:", &setLevel);
  imps.initBackendWindow = objc::replaceMethodKeepingTypes(windowClass, "_initBackendWindow", &initBackendWindow);
  imps.orderWindow = objc::replaceMethodKeepingTypes(windowClass, "orderWindow:relativeTo:", &orderWindow);
  forgetWindowsWhenDeallocated(&forgetWindow);
}

}  // namespace macos

