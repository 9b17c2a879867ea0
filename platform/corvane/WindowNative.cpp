#include "WindowNative.h"

#include "EventFailureRecovery.h"
#include "PointerPresence.h"
#include "TopLevelGuard.h"
#include "WindowObject.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

namespace crv {
namespace {

constexpr const char* kWindowIvar = "crvWindow";

Window* ownerOf(id object) {
  if (object == nil) return nullptr;
  return static_cast<Window*>(objc::ivarPointer(object, kWindowIvar));
}

// The window a notification is about: its object.
Window* ownerOfNotification(id notification) {
  return Window::fromNative(ns::Notification(notification).object());
}

template <typename Body>
void withWindow(id notification, Body body) {
  if (Window* window = ownerOfNotification(notification)) runGuarded([&] { body(*window); });
}

void windowDidMove(id, SEL, id notification) {
  withWindow(notification, [](Window& w) { WindowNative::moved(w); });
}
void windowDidResize(id, SEL, id notification) {
  withWindow(notification, [](Window& w) { WindowNative::resized(w); });
}
// The focus ring shows only in the key window: the view with the keys is
// drawn again when its window gains or loses that place.
void redrawFocusedView(const Window& w) {
  const id responder = ns::Window(w.native()).firstResponder();
  if (responder != nil && objc::isKindOf(responder, "NSView")) ns::View(responder).setNeedsDisplay();
}
void windowDidBecomeKey(id, SEL, id notification) {
  withWindow(notification, [](Window& w) {
    // A window that shows a sheet hands the keyboard on to the sheet: GNUstep
    // gave it to the window beneath when an alert over the sheet closed, and
    // the next key only brought the sheet forward.
    if (Window* sheet = w.Sheet(); sheet != nullptr && !WindowNative::takesInput(w)) {
      ns::Window(sheet->native()).makeKeyAndOrderFront();
      return;
    }
    redrawFocusedView(w);
    if (w.Activated) w.Activated();
  });
}
void windowDidResignKey(id, SEL, id notification) {
  withWindow(notification, [](Window& w) {
    redrawFocusedView(w);
    if (w.Deactivated) w.Deactivated();
  });
}
void windowWillClose(id, SEL, id notification) {
  withWindow(notification, [](Window& w) { WindowNative::closed(w); });
}
BOOL windowShouldClose(id, SEL, id sender) {
  Window* window = Window::fromNative(sender);
  if (window == nullptr) return YES;
  return runGuardedOr<BOOL>(YES, [&]() -> BOOL {
    return WindowNative::shouldClose(*window) ? YES : NO;
  });
}
// Delegate messages the program may take over at run time; by default they
// do nothing (or answer what the system proposed).
void ignoreNotification(id, SEL, id) {}
objc::NSRect proposedSheetRect(id, SEL, id, id, objc::NSRect rect) { return rect; }
objc::NSUInteger proposedOptions(id, SEL, id, objc::NSUInteger options) { return options; }

// Clicks, keys and the wheel do not reach a window that shows a sheet; they
// bring the sheet forward instead.
bool isInput(unsigned long type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 6: case 7:  // left and right buttons and drags
    case 10: case 11:                                 // keys
    case 22:                                          // the wheel
    case 25: case 26: case 27:                        // other buttons
      return true;
    default:
      return false;
  }
}

void sendEvent(id self, SEL selector, id event) {
  Window* window = ownerOf(self);
  if (window != nullptr && isInput(ns::Event(event).type()) && !WindowNative::takesInput(*window)) {
    if (Window* sheet = window->Sheet()) ns::Window(sheet->native()).makeKeyAndOrderFront();
    return;
  }
  runNativeEventHandling([&] { objc::sendSuper<void, id>(self, objc::classNamed("NSWindow"), selector, event); });
  pointer_presence::eventHandled();
}

// A sheet has no title bar (it hangs from its window's), yet takes the keys
// for its fields, which a window without one does not by default.
BOOL canBecomeKeyWindow(id self, SEL selector) {
  const Window* window = ownerOf(self);
  if (window != nullptr && window->FrameType() == Window::Kind::Sheet) return YES;
  return objc::sendSuper<BOOL>(self, objc::classNamed("NSWindow"), selector);
}

Class windowClass() {
  static Class cls = objc::ClassBuilder("CRVWindow", "NSWindow")
                         .pointerIvar(kWindowIvar)
                         .method("sendEvent:", &sendEvent)
                         .method("canBecomeKeyWindow", &canBecomeKeyWindow)
                         .build();
  return cls;
}

// The controller's defaults for the delegate messages the program may take
// over, in its superclass: the program adds its own methods to the
// controller over them. Replacing a method the controller itself has would
// make the runtime search the methods of every class for it, each time.
constexpr const char* kControllerDefaultsClass = "CRVWindowControllerDefaults";

Class controllerDefaultsClass() {
  static Class cls = objc::ClassBuilder(kControllerDefaultsClass, "NSObject")
                         .method("windowWillMove:", &ignoreNotification)
                         .method("windowDidChangeScreen:", &ignoreNotification)
                         .method("windowDidChangeOcclusionState:", &ignoreNotification)
                         .method("windowWillEnterFullScreen:", &ignoreNotification)
                         .method("windowWillExitFullScreen:", &ignoreNotification)
                         .method("windowWillStartLiveResize:", &ignoreNotification)
                         .method("window:willPositionSheet:usingRect:", &proposedSheetRect)
                         .method("window:willUseFullScreenPresentationOptions:", &proposedOptions)
                         .build();
  return cls;
}

Class controllerClass() {
  static Class cls = [] {
    controllerDefaultsClass();
    return objc::ClassBuilder("CRVWindowController", kControllerDefaultsClass)
        .pointerIvar(kWindowIvar)
        .method("windowDidMove:", &windowDidMove)
        .method("windowDidResize:", &windowDidResize)
        .method("windowDidBecomeKey:", &windowDidBecomeKey)
        .method("windowDidResignKey:", &windowDidResignKey)
        .method("windowShouldClose:", &windowShouldClose)
        .method("windowWillClose:", &windowWillClose)
        .build();
  }();
  return cls;
}

}  // namespace

void WindowNative::registerClasses() {
  windowClass();
  controllerClass();
}

id WindowNative::makeWindow(Window* window, const base::DoubleRect& contentFrame, objc::NSUInteger styleMask) {
  // The program object owns the window; closing must not free it.
  id native = ns::Window::make(contentFrame, styleMask, false, windowClass()).release();
  objc::setIvarPointer(native, kWindowIvar, window);
  return native;
}

id WindowNative::makeController(Window* window) {
  id controller = objc::allocInit(controllerClass());
  objc::setIvarPointer(controller, kWindowIvar, window);
  return controller;
}

Window* WindowNative::windowOf(id object) {
  if (object == nil) return nullptr;
  if (objc::isKindOf(object, "CRVWindow") || objc::isKindOf(object, "CRVWindowController")) return ownerOf(object);
  return nullptr;
}

void WindowNative::detach(id nativeWindow, id controller) {
  if (nativeWindow != nil) objc::setIvarPointer(nativeWindow, kWindowIvar, nullptr);
  if (controller != nil) objc::setIvarPointer(controller, kWindowIvar, nullptr);
}

void WindowNative::postDidChangeScreen(id nativeWindow) {
  objc::AutoreleasePool pool;
  ns::NotificationCenter::defaultCenter().post("NSWindowDidChangeScreenNotification", nativeWindow);
}

void WindowNative::moved(Window& window) { window.nativeMoved(); }
void WindowNative::resized(Window& window) { window.nativeResized(); }
void WindowNative::closed(Window& window) { window.nativeClosed(); }
bool WindowNative::shouldClose(Window& window) { return window.userAskedToClose(); }
bool WindowNative::takesInput(const Window& window) { return window.takesInput(); }

}  // namespace crv
