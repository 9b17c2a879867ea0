#include "NativeFullScreen.h"

#include "ManagedMenuDispatch.h"

#include "corvane/TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"

#include <map>

namespace Pelkit {
namespace {

// What a window looked like before it entered full screen.
struct WindowedState {
  objc::Ref window;  // kept alive while in full screen
  base::DoubleRect frame;
  unsigned long styleMask = 0;
};

std::map<id, WindowedState>& fullScreenWindows() {
  static std::map<id, WindowedState> windows;
  return windows;
}

// The window system offers no way to change a window's style after it was
// made; the full-screen bit is kept in the window's own style field, the
// one its styleMask answers from.
void setStyleMaskField(id window, unsigned long styleMask) {
  Ivar field = class_getInstanceVariable(objc::classNamed("NSWindow"), "_styleMask");
  if (field == nullptr) return;
  char* base = reinterpret_cast<char*>(window) + ivar_getOffset(field);
  const char* type = ivar_getTypeEncoding(field);
  if (type != nullptr && (type[0] == 'I' || type[0] == 'i')) {
    *reinterpret_cast<unsigned int*>(base) = static_cast<unsigned int>(styleMask);
  } else if (type != nullptr && (type[0] == 'Q' || type[0] == 'L' || type[0] == 'q' || type[0] == 'l')) {
    *reinterpret_cast<unsigned long*>(base) = styleMask;
  }
}

void setStyleMask(id window, unsigned long styleMask) {
  const ns::Window native(window);
  if (native.respondsTo("setStyleMask:")) {
    native.setStyleMask(styleMask);
  } else {
    setStyleMaskField(window, styleMask);
  }
}

void enterFullScreen(id window) {
  const ns::Window native(window);
  ns::Screen screen(native.screen());
  if (!screen) screen = ns::Screen::mainScreen();
  WindowedState state{objc::Ref::retain(window), native.frame(), native.styleMask()};
  fullScreenWindows().emplace(window, std::move(state));
  setStyleMask(window, fullScreenWindows().at(window).styleMask | kFullScreenStyleMask);
  native.setFrame(screen.frame(), true);
  native.makeKeyAndOrderFront();
}

void exitFullScreen(id window, const WindowedState& state) {
  setStyleMask(window, state.styleMask);
  ns::Window(window).setFrame(state.frame, true);
}

void toggleFullScreen(id self, SEL, id) {
  crv::runGuarded([&] {
    objc::guarded([&] {
      auto& windows = fullScreenWindows();
      if (auto found = windows.find(self); found != windows.end()) {
        const WindowedState state = std::move(found->second);
        windows.erase(found);
        exitFullScreen(self, state);
      } else {
        enterFullScreen(self);
      }
    });
  });
}

}  // namespace

void ensureNativeFullScreen() {
  static const bool installed = [] {
    Class windowClass = objc::classNamed("NSWindow");
    objc::addMethodIfMissing(windowClass, "toggleFullScreen:", &toggleFullScreen);
    return true;
  }();
  (void)installed;
}

}  // namespace Pelkit
