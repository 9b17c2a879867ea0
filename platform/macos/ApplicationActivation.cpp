#include "macos/ApplicationActivation.h"

#include "macos/NativeXWindow.h"
#include "macos/XQueries.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"

#include <X11/Xlib.h>

#include <cmath>
#include <optional>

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

// The X time of the click or key press the application is handling (GNUstep
// keeps it in milliseconds as the event's timestamp); none while it handles
// anything else.
std::optional<Time> userInputTime(const ns::Application& app) {
  const ns::Event event(app.currentEvent());
  if (event.get() == nil) return std::nullopt;
  switch (event.type()) {
    case ns::EventTypeLeftMouseDown:
    case ns::EventTypeLeftMouseUp:
    case ns::EventTypeRightMouseDown:
    case ns::EventTypeRightMouseUp:
    case ns::EventTypeOtherMouseDown:
    case ns::EventTypeOtherMouseUp:
    case ns::EventTypeKeyDown:
    case ns::EventTypeKeyUp: break;
    default: return std::nullopt;
  }
  const long long milliseconds = std::llround(event.timestamp() * 1000);
  if (milliseconds <= 0) return std::nullopt;
  return static_cast<Time>(milliseconds);
}

// GNUstep asks the X server for a window's focus only once until the answer
// comes. A request the server ignored (its time was older than the last
// change of focus: another program took the focus after the event GNUstep
// read last) is never answered, so every later request for that window is
// dropped as already made, and the application counts itself active while
// another program keeps the focus: a double-click on the notch no longer
// brings it forward. So an activation that answers the user's click or key
// and left the focus elsewhere asks for the key window's focus itself, with
// the time of that click or key: a later action of the user's elsewhere still
// wins over it.
void focusKeyWindow(const ns::Application& app) {
  ::Display* display = gnustepXConnection();
  if (display == nullptr || focusIsOurs(app)) return;
  const std::optional<Time> time = userInputTime(app);
  const Window window = nativeXWindowOf(app.keyWindow()).window;
  if (!time || window == 0) return;
  const IgnoringXErrors tolerant(display);  // a window not shown yet cannot take it
  XSetInputFocus(display, window, RevertToParent, *time);
}

void activateIgnoringOtherApps(id self, SEL selector, objc::BOOL flag) {
  objc::runGuarded("application activation: comparing with the X focus", [&] {
    objc::AutoreleasePool pool;
    const ns::Application app(self);
    if (app.isActive() && !focusIsOurs(app)) app.deactivate();
  });
  objc::functionCast<void (*)(id, SEL, objc::BOOL)>(originalActivate)(self, selector, flag);
  objc::runGuarded("application activation: giving the key window the X focus", [&] {
    objc::AutoreleasePool pool;
    const ns::Application app(self);
    if (app.isActive()) focusKeyWindow(app);
  });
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
