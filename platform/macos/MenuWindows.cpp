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
constexpr long kMainMenuLevel = 20;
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

// A window manager reads override-redirect when a window is mapped: an
// unmapped X window just changes (GNUstep makes a menu's X window as it first
// opens, unmapped); a shown one is taken off the screen and shown again (the
// menu bar, made at a menu's level, becomes the bar once shown).
void applyToXWindow(id window) {
  const NativeXWindow target = nativeXWindowOf(window);
  if (target.display == nullptr) return;
  const ns::Window shown(window);
  const long level = shown.level();
  const bool unmanaged = belongsUnmanaged(level);
  if (unmanaged) {
    const Atom type = XInternAtom(target.display, typeFor(level), False);
    XChangeProperty(target.display, target.window, XInternAtom(target.display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
  }
  if (isOverrideRedirect(target.display, target.window) != unmanaged) {
    const bool mapped = isMapped(target.display, target.window) && shown.isVisible();
    if (mapped) shown.orderOut();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = unmanaged ? True : False;
    XChangeWindowAttributes(target.display, target.window, CWOverrideRedirect, &attributes);
    XFlush(target.display);
    if (mapped) shown.orderFront();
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
