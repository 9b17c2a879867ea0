#include "macos/ApplicationActivation.h"

#include "macos/NativeXWindow.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace macos {
namespace {

IMP originalActivate = nullptr;

// Whether the X keyboard focus is in one of the application's windows.
bool focusIsOurs(const ns::Application& app) {
  ::Display* display = gnustepXConnection();
  if (display == nullptr) return true;  // nothing to compare with: as GNUstep says
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == None || focus == PointerRoot) return false;
  for (id window : app.windows()) {
    if (nativeXWindowOf(window).window == focus) return true;
  }
  return false;
}

void activateIgnoringOtherApps(id self, SEL selector, objc::BOOL flag) {
  try {
    objc::AutoreleasePool pool;
    const ns::Application app(self);
    if (app.isActive() && !focusIsOurs(app)) app.deactivate();
  } catch (...) {
    std::fprintf(stderr, "application activation: cannot compare with the X focus\n");
  }
  objc::functionCast<void (*)(id, SEL, objc::BOOL)>(originalActivate)(self, selector, flag);
}

}  // namespace

void installApplicationActivation() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  originalActivate = objc::replaceMethodKeepingTypes(objc::classNamed("NSApplication"), "activateIgnoringOtherApps:",
                                                     &activateIgnoringOtherApps);
}

}  // namespace macos
