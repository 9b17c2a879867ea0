#include "macos/KeyboardOnClick.h"

#include "macos/NativeXWindow.h"
#include "macos/XQueries.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

#include <cmath>

namespace macos {
namespace {

IMP originalSendEvent = nullptr;

bool isButtonPress(objc::NSUInteger type) {
  return type == ns::EventTypeLeftMouseDown || type == ns::EventTypeRightMouseDown ||
         type == ns::EventTypeOtherMouseDown;
}

// The key window takes the X focus where it is elsewhere, as of the click.
void focusClickedKeyWindow(id nsWindow, Time time) {
  const ns::Window window(nsWindow);
  if (!window.isKeyWindow() || !window.isVisible() || time == 0) return;
  const NativeXWindow target = nativeXWindowOf(nsWindow);
  if (target.display == nullptr || keyboardIsWithin(target.display, target.window)) return;
  const IgnoringXErrors tolerant(target.display);  // the window may be on its way out
  XSetInputFocus(target.display, target.window, RevertToParent, time);
  XFlush(target.display);
}

// GNUstep keeps a click's X time as its timestamp, in seconds.
Time clickTime(const ns::Event& click) {
  const long long milliseconds = std::llround(click.timestamp() * 1000);
  return milliseconds > 0 ? static_cast<Time>(milliseconds) : 0;
}

void sendEvent(id self, SEL selector, id event) {
  objc::runGuarded("keyboard on a click", [&] {
    const ns::Event click(event);
    if (click && isButtonPress(click.type())) focusClickedKeyWindow(self, clickTime(click));
  });
  objc::functionCast<void (*)(id, SEL, id)>(originalSendEvent)(self, selector, event);
}

}  // namespace

void takeTheKeyboardForClick(id nsWindow, unsigned long time) {
  objc::runGuarded("keyboard on a click in an embedded view", [&] {
    const ns::Window window(nsWindow);
    if (!window || !window.isVisible()) return;
    // In GNUstep's order: the window first, then the application.
    if (!window.isKeyWindow()) window.makeKeyAndOrderFront();
    const ns::Application app = ns::Application::shared();
    if (!app.isActive()) app.activateIgnoringOtherApps(true);
    focusClickedKeyWindow(nsWindow, static_cast<Time>(time));
  });
}

void installKeyboardOnClick() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class windowClass = objc::classNamed("NSWindow");
  if (windowClass == Nil) return;
  originalSendEvent = objc::replaceMethodKeepingTypes(windowClass, "sendEvent:", &sendEvent);
}

}  // namespace macos
