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

void focusClickedKeyWindow(id nsWindow, const ns::Event& click) {
  const ns::Window window(nsWindow);
  if (!window.isKeyWindow() || !window.isVisible()) return;
  const NativeXWindow target = nativeXWindowOf(nsWindow);
  if (target.display == nullptr || keyboardIsWithin(target.display, target.window)) return;
  // GNUstep keeps a click's X time, in milliseconds, as its timestamp.
  const long long milliseconds = std::llround(click.timestamp() * 1000);
  if (milliseconds <= 0) return;
  const IgnoringXErrors tolerant(target.display);  // the window may be on its way out
  XSetInputFocus(target.display, target.window, RevertToParent, static_cast<Time>(milliseconds));
}

void sendEvent(id self, SEL selector, id event) {
  objc::runGuarded("keyboard on a click", [&] {
    const ns::Event click(event);
    if (click && isButtonPress(click.type())) focusClickedKeyWindow(self, click);
  });
  objc::functionCast<void (*)(id, SEL, id)>(originalSendEvent)(self, selector, event);
}

}  // namespace

void installKeyboardOnClick() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class windowClass = objc::classNamed("NSWindow");
  if (windowClass == Nil) return;
  originalSendEvent = objc::replaceMethodKeepingTypes(windowClass, "sendEvent:", &sendEvent);
}

}  // namespace macos
