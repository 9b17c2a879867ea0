#include "macos/MenuWindows.h"

#include "macos/NativeXWindow.h"
#include "macos/XQueries.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Runtime.h"
#include "objc/ns/Window.h"

#include <X11/Xatom.h>

namespace macos {
namespace {

// GNUstep's window levels for menus.
constexpr long kSubmenuLevel = 3;
constexpr long kMainMenuLevel = 24;
constexpr long kPopUpMenuLevel = 101;

IMP originalInitBackendWindow = nullptr;
IMP originalSetLevel = nullptr;

bool isMenuWindow(id window) { return objc::isKindOf(window, "NSMenuPanel"); }

// Unmanaged while open unless it is the menu bar's; and a torn-off menu (at
// the submenu level too) is not shown by this program.
bool belongsUnmanaged(long level) { return level != kMainMenuLevel; }

const char* typeFor(long level) {
  return level >= kPopUpMenuLevel ? "_NET_WM_WINDOW_TYPE_POPUP_MENU" : "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU";
}

// A window manager reads override-redirect when a window is mapped, so only
// an unmapped X window is changed; GNUstep makes a menu's X window as it
// first opens, unmapped, and every menu closes before it opens again.
void applyToXWindow(id window) {
  const NativeXWindow target = nativeXWindowOf(window);
  if (target.display == nullptr || isMapped(target.display, target.window)) return;
  const long level = ns::Window(window).level();
  const bool unmanaged = belongsUnmanaged(level);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = unmanaged ? True : False;
  XChangeWindowAttributes(target.display, target.window, CWOverrideRedirect, &attributes);
  if (unmanaged) {
    const Atom type = XInternAtom(target.display, typeFor(level), False);
    XChangeProperty(target.display, target.window, XInternAtom(target.display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
  }
  XFlush(target.display);
}

void initBackendWindow(id self, SEL selector) {
  objc::functionCast<void (*)(id, SEL)>(originalInitBackendWindow)(self, selector);
  if (isMenuWindow(self)) objc::runGuarded("menu windows: making an X window", [&] { applyToXWindow(self); });
}

// GNUstep types the X window anew for each level (a pop-up's menu changes
// level before it opens).
void setLevel(id self, SEL selector, objc::NSInteger level) {
  objc::functionCast<void (*)(id, SEL, objc::NSInteger)>(originalSetLevel)(self, selector, level);
  if (isMenuWindow(self)) objc::runGuarded("menu windows: a level change", [&] { applyToXWindow(self); });
}

}  // namespace

void installMenuWindows() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class windowClass = objc::classNamed("NSWindow");
  if (windowClass == Nil) return;
  originalInitBackendWindow = objc::replaceMethodKeepingTypes(windowClass, "_initBackendWindow", &initBackendWindow);
  originalSetLevel = objc::replaceMethodKeepingTypes(windowClass, "setLevel:", &setLevel);
}

}  // namespace macos
