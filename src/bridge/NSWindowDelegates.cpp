/*
 * Routes native window events to the program's NSWindowDelegate objects. init installs C
 * functions, once, as methods on the CRVWindow and CRVWindowController classes. Each function
 * finds the delegate registered for the event's window handle in the forwarding map and calls the
 * matching delegate method inside a top-level guard. The sheet and full-screen callbacks let the
 * delegate edit the proposed value in place. Registration records the window's current display, so
 * that a screen notification reaches the delegate only when the display number really changes.
 */
#include "bridge/NSWindowDelegates.h"

#include "bridge/NativeForwarding.h"

#include "corvane/Exceptions.h"
#include "corvane/NativeClasses.h"
#include "corvane/TopLevelGuard.h"
#include "corvane/WindowObject.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Number.h"
#include "objc/ns/Screen.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <string>
#include <unordered_map>

namespace NSWindowDelegates {
namespace {

// Window handle -> delegate; the map holds weak references, so a registered delegate may already
// be gone when an event arrives.
bridge::NativeForwarding<NSWindowDelegate> forwarding;

std::shared_ptr<NSWindowDelegate> delegateFor(id window) {
  return forwarding.objectFor(window);
}

// The display each registered window was last known on (0: none): the
// delegate hears of each real change once, however often the notification is
// posted. Displays are compared by id, not by screen object: the display
// services free and re-create screen objects when the layout changes, and a
// new object may reuse a freed one's address.
std::unordered_map<objc::Handle, std::uint32_t> knownDisplays;

// 0 stands for a window with no screen; otherwise the answer is the screen's NSScreenNumber entry
// from its device description.
std::uint32_t displayOf(id window) {
  const ns::Screen screen(ns::Window(window).screen());
  if (!screen) return 0;
  return ns::Number(screen.deviceDescription().objectForKey("NSScreenNumber")).unsignedIntValue();
}

bool screenChanged(id window) {
  const std::uint32_t display = displayOf(window);
  // operator[] creates a 0 entry for a window not yet recorded. Example: known is 1 and the
  // display is now 2, so 2 is stored and true returned; a second posting while the window is still
  // on 2 answers false.
  std::uint32_t& known = knownDisplays[objc::handleOf(window)];
  if (known == display) return false;
  known = display;
  return true;
}

void windowEventWithNotification(id, SEL, id notification) {
  crv::runGuarded([notification] {
    const ns::Notification notice(notification);
    id window = notice.object();
    std::shared_ptr<NSWindowDelegate> delegate = delegateFor(window);
    if (!delegate) return;
    const objc::Handle handle = objc::handleOf(window);
    const std::string name = notice.name();
    if (name == "NSWindowDidChangeOcclusionStateNotification") {
      delegate->NSWindow_didChangeOcclusionState(handle);
    } else if (name == "NSWindowDidChangeScreenNotification") {
      // Filtered through screenChanged, so repeated postings for one display change reach the
      // delegate once.
      if (screenChanged(window)) delegate->NSWindow_didChangeScreen(handle);
    } else if (name == "NSWindowWillEnterFullScreenNotification") {
      delegate->NSWindow_willEnterFullScreen(handle);
    } else if (name == "NSWindowWillExitFullScreenNotification") {
      delegate->NSWindow_willExitFullScreen(handle);
    } else if (name == "NSWindowWillMoveNotification") {
      delegate->NSWindow_willMove(handle);
    } else if (name == "NSWindowWillStartLiveResizeNotification") {
      delegate->NSWindow_willStartLiveResize(handle);
    } else {
      bridge::logDiagnostic("NSWindowDelegates.windowEventWithNotification unhandled notification: \"" + name +
                          "\".");
    }
  });
}

objc::NSRect windowWillPositionSheetUsingRect(id, SEL, id window, id sheet, objc::NSRect proposed) {
  // `proposed` is also the fallback handed to crv::runGuardedOr; without a delegate, the rect goes
  // back unchanged after its round trip through Foundation::NSRect.
  return crv::runGuardedOr(proposed, [&] {
    Foundation::NSRect rect = objc::fromNative(proposed);
    if (std::shared_ptr<NSWindowDelegate> delegate = delegateFor(window)) {
      delegate->NSWindow_willPositionSheetUsingRect(objc::handleOf(window), objc::handleOf(sheet), rect);
    }
    return objc::toNative(rect);
  });
}

objc::NSUInteger windowWillUseFullScreenPresentationOptions(id, SEL, id window, objc::NSUInteger proposed) {
  return crv::runGuardedOr(proposed, [&] {
    std::uint64_t options = proposed;
    if (std::shared_ptr<NSWindowDelegate> delegate = delegateFor(window)) {
      // The delegate edits `options` by reference, and its final value is what this method
      // returns.
      delegate->NSWindow_willUseFullScreenPresentationOptions(objc::handleOf(window), options);
    }
    return static_cast<objc::NSUInteger>(options);
  });
}

void windowNewWindowForTab(id receiver, SEL, id) {
  crv::runGuarded([receiver] {
    id window = nil;
    // newWindowForTab: can reach this function on a window or on a view; a view is mapped to its
    // window, and any other receiver is logged and ignored.
    if (objc::isKindOf(receiver, "NSWindow")) {
      window = receiver;
    } else if (objc::isKindOf(receiver, "NSView")) {
      window = ns::View(receiver).window();
    } else {
      bridge::logDiagnostic("NSWindowDelegates.windowNewWindowForTab unknown object type: " +
                          ns::Object(receiver).debugDescription());
      return;
    }
    if (std::shared_ptr<NSWindowDelegate> delegate = delegateFor(window)) {
      delegate->NSWindow_newWindowForTab(objc::handleOf(window));
    }
  });
}

const std::string kRectEncoding = objc::kNSRectEncoding;
const std::string kSheetEncoding = kRectEncoding + "@:@@" + kRectEncoding;

objc::Handle nativeHandleOf(crv::Window* window) {
  if (window == nullptr) throw crv::NilObjectException("NSWindowDelegates: no window");
  return objc::handleOf(window->native());
}

}  // namespace

bridge::NSObjectToCorvaneMap<NSWindowDelegate>* forwardingMap() { return forwarding.map(); }

void init() {
  forwarding.installOnce([] {
    // The window classes are registered first so that the lookups below can find them; a failed
    // lookup raises instead of adding methods to Nil.
    crv::registerWindowClasses();
    Class windowClass = objc::classNamed("CRVWindow");
    Class controllerClass = objc::classNamed("CRVWindowController");
    if (windowClass == Nil || controllerClass == Nil) {
      throw crv::NilObjectException("NSWindowDelegates.init the window classes are not registered");
    }
    // Casting the class to id asks the class object itself, so the tab method is added only where
    // the class answers setAllowsAutomaticWindowTabbing:.
    if (objc::respondsTo(reinterpret_cast<id>(windowClass), "setAllowsAutomaticWindowTabbing:")) {
      objc::addOrReplaceMethod(windowClass, "newWindowForTab:", &windowNewWindowForTab);
    }
    // All six selectors go to one function, which tells them apart by the notification's name.
    for (const char* selector : {"windowWillEnterFullScreen:", "windowWillExitFullScreen:", "windowDidChangeScreen:",
                                 "windowDidChangeOcclusionState:", "windowWillMove:", "windowWillStartLiveResize:"}) {
      objc::addOrReplaceMethod(controllerClass, selector, &windowEventWithNotification);
    }
    objc::addOrReplaceMethod(controllerClass, "window:willPositionSheet:usingRect:", &windowWillPositionSheetUsingRect);
    objc::addOrReplaceMethod(controllerClass, "window:willUseFullScreenPresentationOptions:",
                             &windowWillUseFullScreenPresentationOptions);
  });
}

void registerDelegateForWindow(const std::shared_ptr<NSWindowDelegate>& delegate, crv::Window* window) {
  // Registering installs the methods on first use, so callers need not call init first.
  if (!forwarding.installed()) init();
  const objc::Handle handle = nativeHandleOf(window);
  forwarding.map()->registerObject(handle, delegate);
  // Seeds the known display, so a screen notification for the display the window already shows is
  // not reported.
  knownDisplays[handle] = displayOf(objc::objectOf(handle));
}

void unregisterWindow(crv::Window* window) {
  if (!forwarding.installed()) throw crv::NilObjectException("NSWindowDelegates.unregisterWindow: not installed");
  const objc::Handle handle = nativeHandleOf(window);
  // unregister removes only the newest entry for this handle; the display record is erased along
  // with it.
  forwarding.map()->unregister(handle);
  knownDisplays.erase(handle);
}

}  // namespace NSWindowDelegates
