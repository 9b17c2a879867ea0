#include "WindowNative.h"

#include "TopLevelGuard.h"
#include "Window.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"

namespace crv {
namespace {

constexpr const char* kWindowIvar = "crvWindow";
constexpr unsigned long kBackingStoreBuffered = 2;

Window* ownerOf(id object) {
  if (object == nil) return nullptr;
  return static_cast<Window*>(objc::ivarPointer(object, kWindowIvar));
}

// The window a notification is about: its object.
Window* ownerOfNotification(id notification) {
  id nativeWindow = objc::send(notification, "object");
  return Window::fromNative(nativeWindow);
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
void windowDidBecomeKey(id, SEL, id notification) {
  withWindow(notification, [](Window& w) {
    if (w.Activated) w.Activated();
  });
}
void windowDidResignKey(id, SEL, id notification) {
  withWindow(notification, [](Window& w) {
    if (w.Deactivated) w.Deactivated();
  });
}
void windowWillClose(id, SEL, id notification) {
  withWindow(notification, [](Window& w) { WindowNative::closed(w); });
}
unsigned char windowShouldClose(id, SEL, id sender) {
  Window* window = Window::fromNative(sender);
  if (window == nullptr) return YES;
  return runGuardedOr<unsigned char>(YES, [&]() -> unsigned char {
    return WindowNative::shouldClose(*window) ? YES : NO;
  });
}
// Delegate messages the program may take over at run time; by default they
// do nothing (or answer what the system proposed).
void ignoreNotification(id, SEL, id) {}
objc::NSRect proposedSheetRect(id, SEL, id, id, objc::NSRect rect) { return rect; }
unsigned long proposedOptions(id, SEL, id, unsigned long options) { return options; }

Class windowClass() {
  static Class cls = objc::ClassBuilder("CRVWindow", "NSWindow").pointerIvar(kWindowIvar).build();
  return cls;
}

Class controllerClass() {
  static Class cls = [] {
    const std::string sheet = std::string(objc::kNSRectEncoding) + "@:@@" + objc::kNSRectEncoding;
    return objc::ClassBuilder("CRVWindowController", "NSObject")
        .pointerIvar(kWindowIvar)
        .method("windowDidMove:", &windowDidMove, "v@:@")
        .method("windowDidResize:", &windowDidResize, "v@:@")
        .method("windowDidBecomeKey:", &windowDidBecomeKey, "v@:@")
        .method("windowDidResignKey:", &windowDidResignKey, "v@:@")
        .method("windowShouldClose:", &windowShouldClose, "C@:@")
        .method("windowWillClose:", &windowWillClose, "v@:@")
        .method("windowWillMove:", &ignoreNotification, "v@:@")
        .method("windowDidChangeScreen:", &ignoreNotification, "v@:@")
        .method("windowDidChangeOcclusionState:", &ignoreNotification, "v@:@")
        .method("windowWillEnterFullScreen:", &ignoreNotification, "v@:@")
        .method("windowWillExitFullScreen:", &ignoreNotification, "v@:@")
        .method("windowWillStartLiveResize:", &ignoreNotification, "v@:@")
        .method("window:willPositionSheet:usingRect:", &proposedSheetRect, sheet.c_str())
        .method("window:willUseFullScreenPresentationOptions:", &proposedOptions, "Q@:@Q")
        .build();
  }();
  return cls;
}

}  // namespace

void WindowNative::registerClasses() {
  windowClass();
  controllerClass();
}

id WindowNative::makeWindow(Window* window, const objc::NSRect& contentFrame, unsigned long styleMask) {
  id native = objc::send<id, objc::NSRect, unsigned long, unsigned long, unsigned char>(
      objc::send(reinterpret_cast<id>(windowClass()), "alloc"), "initWithContentRect:styleMask:backing:defer:",
      contentFrame, styleMask, kBackingStoreBuffered, NO);
  objc::setIvarPointer(native, kWindowIvar, window);
  // The program object owns the window; closing must not free it.
  objc::send<void, unsigned char>(native, "setReleasedWhenClosed:", NO);
  return native;
}

id WindowNative::makeController(Window* window) {
  id controller = objc::send(objc::send(reinterpret_cast<id>(controllerClass()), "alloc"), "init");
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
  id center = objc::send(objc::classObject("NSNotificationCenter"), "defaultCenter");
  objc::send<void, id, id>(center, "postNotificationName:object:",
                           objc::nsString("NSWindowDidChangeScreenNotification"), nativeWindow);
}

void WindowNative::moved(Window& window) { window.nativeMoved(); }
void WindowNative::resized(Window& window) { window.nativeResized(); }
void WindowNative::closed(Window& window) { window.nativeClosed(); }
bool WindowNative::shouldClose(Window& window) { return window.userAskedToClose(); }

}  // namespace crv
