#include "NativeFullScreen.h"

#include "ManagedMenuDispatch.h"

#include "corvane/TopLevelGuard.h"
#include "macos/WindowFullScreenState.h"
#include "macos/WindowStyleMask.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/NativeGeometry.h"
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

void enterFullScreen(id window) {
  const ns::Window native(window);
  ns::Screen screen(native.screen());
  if (!screen) screen = ns::Screen::mainScreen();
  WindowedState state{objc::Ref::retain(window), native.frame(), native.styleMask()};
  fullScreenWindows().emplace(window, std::move(state));
  macos::markWindowStyle(window, fullScreenWindows().at(window).styleMask | kFullScreenStyleMask);
  // A window manager keeps a window the program moves inside its frame and
  // below the title bar: it is asked for the full screen instead.
  if (!macos::askFullScreenState(window, true)) native.setFrame(screen.frame(), true);
  native.makeKeyAndOrderFront();
}

void exitFullScreen(id window, const WindowedState& state) {
  macos::markWindowStyle(window, state.styleMask);
  if (!macos::askFullScreenState(window, false)) ns::Window(window).setFrame(state.frame, true);
}

void toggleNativeFullScreen(id self, SEL, id) {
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
    objc::addMethodIfMissing(windowClass, "toggleFullScreen:", &toggleNativeFullScreen);
    return true;
  }();
  (void)installed;
}

}  // namespace Pelkit
