#include "macos/WindowCollectionBehavior.h"

#include "macos/NativeXWindow.h"
#include "macos/WindowStacking.h"
#include "macos/XQueries.h"
#include "objc/CallbackGuard.h"
#include "macos/WindowDeallocation.h"
#include "objc/ClassBuilder.h"
#include "objc/Runtime.h"
#include "objc/ns/Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace macos {
namespace {

constexpr long kAllDesktops = 0xFFFFFFFF;
constexpr long kStateRemove = 0, kStateAdd = 1;
constexpr long kSourceApplication = 1;

struct Originals {
  IMP initBackendWindow = nullptr;
  IMP orderWindow = nullptr;
};

Originals& originals() {
  static Originals imps;
  return imps;
}

// The behaviour of every window that was given one, by window.
std::unordered_map<id, objc::NSUInteger>& behaviours() {
  static std::unordered_map<id, objc::NSUInteger> values;
  return values;
}

objc::NSUInteger behaviourOf(id window) {
  const auto found = behaviours().find(window);
  return found == behaviours().end() ? 0 : found->second;
}

bool joinsAllSpaces(id window) { return (behaviourOf(window) & ns::WindowCollectionBehaviorCanJoinAllSpaces) != 0; }

Atom atom(::Display* display, const char* name) { return XInternAtom(display, name, False); }

void setProperties(::Display* display, Window window, bool join) {
  const Atom desktop = atom(display, "_NET_WM_DESKTOP");
  const Atom state = atom(display, "_NET_WM_STATE");
  const auto sticky = static_cast<long>(atom(display, "_NET_WM_STATE_STICKY"));
  if (join) {
    XChangeProperty(display, window, desktop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&kAllDesktops), 1);
  } else {
    XDeleteProperty(display, window, desktop);
  }
  // Other states (set by GNUstep or the window manager) stay as they are.
  std::vector<long> states = longProperty(display, window, state, XA_ATOM);
  std::erase(states, sticky);
  if (join) states.push_back(sticky);
  XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
}

void requestFromWindowManager(::Display* display, Window window, bool join) {
  long desktop = kAllDesktops;
  if (!join) {
    // Back to a single desktop: the one being shown.
    const std::vector<long> current =
        longProperty(display, DefaultRootWindow(display), atom(display, "_NET_CURRENT_DESKTOP"), XA_CARDINAL);
    desktop = current.empty() ? 0 : current.front();
  }
  askWindowManager(display, window, atom(display, "_NET_WM_DESKTOP"), desktop, kSourceApplication, 0);
  askWindowManager(display, window, atom(display, "_NET_WM_STATE"), join ? kStateAdd : kStateRemove,
                   static_cast<long>(atom(display, "_NET_WM_STATE_STICKY")), 0);
}

// A window without an X window yet is dealt with when it gets one.
void applyToXWindow(id window, bool join) {
  const NativeXWindow target = nativeXWindowOf(window);
  if (target.display == nullptr) return;
  // Once mapped, the window manager owns these properties.
  if (isMapped(target.display, target.window) && ewmhWindowManagerRuns(target.display)) {
    requestFromWindowManager(target.display, target.window, join);
  } else {
    setProperties(target.display, target.window, join);
  }
  XFlush(target.display);
}

void setCollectionBehavior(id self, SEL, objc::NSUInteger behaviour) {
  objc::runGuarded("window collection behaviour: setCollectionBehavior:", [&] {
    const objc::NSUInteger before = behaviourOf(self);
    const bool given = behaviours().contains(self);
    behaviours()[self] = behaviour;
    if ((before ^ behaviour) & ns::WindowCollectionBehaviorCanJoinAllSpaces) {
      applyToXWindow(self, behaviour & ns::WindowCollectionBehaviorCanJoinAllSpaces);
    }
    // Whether the window may stand beside full-screen windows is decided
    // with the windows' stacking.
    if (!given || ((before ^ behaviour) & ns::WindowCollectionBehaviorFullScreenAuxiliary)) detail::stackingChanged();
  });
}

objc::NSUInteger collectionBehavior(id self, SEL) { return behaviourOf(self); }

// A deferred or one-shot window gets its X window here, still unmapped.
void initBackendWindow(id self, SEL selector) {
  objc::functionCast<void (*)(id, SEL)>(originals().initBackendWindow)(self, selector);
  objc::runGuarded("window collection behaviour: a new X window", [&] {
    if (joinsAllSpaces(self)) applyToXWindow(self, true);
  });
}

// The window manager drops the properties when a window is withdrawn, so
// they are given again before each time the window is shown.
void orderWindow(id self, SEL selector, ns::WindowOrderingMode place, objc::NSInteger relativeTo) {
  bool hadXWindow = false;
  objc::runGuarded("window collection behaviour: ordering a window in", [&] {
    const NativeXWindow target = nativeXWindowOf(self);
    hadXWindow = target.display != nullptr;
    if (hadXWindow && place != ns::WindowOut && joinsAllSpaces(self) && !isMapped(target.display, target.window)) {
      applyToXWindow(self, true);
    }
  });
  objc::functionCast<decltype(&orderWindow)>(originals().orderWindow)(self, selector, place, relativeTo);
  // Without GNUstep's creation step to hook, a window created just now is
  // told once it is up.
  if (!hadXWindow && originals().initBackendWindow == nullptr) {
    objc::runGuarded("window collection behaviour: a window just shown", [&] {
      if (joinsAllSpaces(self)) applyToXWindow(self, true);
    });
  }
}

void forgetBehaviour(id window) { behaviours().erase(window); }

}  // namespace

std::optional<objc::NSUInteger> givenCollectionBehavior(id window) {
  const auto found = behaviours().find(window);
  if (found == behaviours().end()) return std::nullopt;
  return found->second;
}

void prepareToMapAgain(id window) {
  objc::runGuarded("window collection behaviour: a window shown again", [&] {
    if (joinsAllSpaces(window)) applyToXWindow(window, true);
  });
}

void installWindowCollectionBehavior() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class windowClass = objc::classNamed("NSWindow");
  objc::addOrReplaceMethod(windowClass, "setCollectionBehavior:", &setCollectionBehavior);
  objc::addOrReplaceMethod(windowClass, "collectionBehavior", &collectionBehavior);
  Originals& imps = originals();
  forgetWindowsWhenDeallocated(&forgetBehaviour);
  // GNUstep's own step that creates a window's X window; without it a
  // deferred window is covered when it is first ordered in.
  imps.initBackendWindow =
      objc::replaceMethodKeepingTypes(windowClass, "_initBackendWindow", &initBackendWindow);
  imps.orderWindow =
      objc::replaceMethodKeepingTypes(windowClass, "orderWindow:relativeTo:", &orderWindow);
}

}  // namespace macos
