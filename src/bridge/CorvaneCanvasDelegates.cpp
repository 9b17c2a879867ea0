/*
 * Installs replacement methods on the class library's canvas view class and routes each call to a
 * program delegate, looked up by the view's handle in a registry. init must run first: it adds the
 * methods, creates the registry and starts the backing-property notices. registerDelegateForCanvas
 * and unregisterCanvas then fill and empty the registry. The registry holds weak pointers, so a
 * delegate that has been destroyed gets no calls, and each handler then falls back to its own
 * default.
 */
#include "bridge/CorvaneCanvasDelegates.h"

#include "bridge/Diagnostics.h"

#include "corvane/BackingPropertiesNotices.h"
#include "corvane/Canvas.h"
#include "corvane/Exceptions.h"
#include "corvane/NativeClasses.h"
#include "corvane/TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/ns/View.h"

#include <optional>
#include <unordered_map>

// Declared here by hand; the AppKit function fills the rectangle in the current graphics context.
extern "C" void NSRectFill(objc::NSRect rect);

namespace CorvaneCanvasDelegates {
namespace {

using Registry = std::unordered_map<objc::Handle, std::weak_ptr<CorvaneCanvasDelegate>>;

Class canvasClass = Nil;
bool installed = false;
// Kept optional so that "not installed" differs from "installed but empty"; it is engaged only by
// init.
std::optional<Registry> forwardingDictionary;

// Empty when init has not run, when the view was never registered, or when the delegate has
// already been destroyed.
std::shared_ptr<CorvaneCanvasDelegate> delegateFor(id view) {
  if (!forwardingDictionary) return nullptr;
  auto entry = forwardingDictionary->find(objc::handleOf(view));
  return entry == forwardingDictionary->end() ? nullptr : entry->second.lock();
}

// One instance per member pointer, so the three gesture selectors share this body and differ only
// in the delegate method they call.
template <void (CorvaneCanvasDelegate::*Gesture)(objc::Handle, objc::Handle)>
void gestureHandler(id self, SEL, id event) {
  crv::runGuarded([&] {
    if (auto delegate = delegateFor(self)) ((*delegate).*Gesture)(objc::handleOf(self), objc::handleOf(event));
  });
}

template <void (CorvaneCanvasDelegate::*Notice)(objc::Handle)>
void noticeHandler(id self, SEL) {
  crv::runGuarded([&] {
    if (auto delegate = delegateFor(self)) ((*delegate).*Notice)(objc::handleOf(self));
  });
}

// The native method returns nothing; the delegate's answer only matters to
// program code that calls the operation itself.
void handleDrawFocusRingMask(id self, SEL) {
  crv::runGuarded([&] {
    if (auto delegate = delegateFor(self)) {
      delegate->drawFocusRingMask(objc::handleOf(self));
    } else {
      // With no delegate, the mask is the view's whole bounds rectangle.
      NSRectFill(objc::toNative(ns::View(self).bounds()));
    }
  });
}

objc::BOOL handleWantsDefaultClipping(id self, SEL) {
  // A delegate that fails answers NO, as the failed call's default.
  return crv::runGuardedOr<objc::BOOL>(NO, [&]() -> objc::BOOL {
    auto delegate = delegateFor(self);
    // No delegate keeps normal clipping (YES); a delegate answering true to disableBoundsClipping
    // turns it off (NO).
    if (!delegate) return YES;
    return objc::toBOOL(!delegate->disableBoundsClipping(objc::handleOf(self)));
  });
}

objc::Handle canvasHandle(crv::Canvas* canvas) { return objc::handleOf(canvas->native()); }

}  // namespace

Class CrvCanvasClass() { return canvasClass; }

void init() {
  // installed is set only after every method is added, so if the class lookup below throws, a
  // later call tries again.
  if (installed) return;
  crv::registerWindowClasses();
  canvasClass = objc::classNamed("CRVCanvasView");
  if (canvasClass == Nil) throw crv::NilObjectException("CorvaneCanvasDelegates.init no class CRVCanvasView");
  objc::addOrReplaceMethod(canvasClass, "rotateWithEvent:", &gestureHandler<&CorvaneCanvasDelegate::gesture_rotate>);
  objc::addOrReplaceMethod(canvasClass, "magnifyWithEvent:",
                           &gestureHandler<&CorvaneCanvasDelegate::gesture_magnify>);
  objc::addOrReplaceMethod(canvasClass, "smartMagnifyWithEvent:",
                           &gestureHandler<&CorvaneCanvasDelegate::gesture_smartMagnify>);
  objc::addOrReplaceMethod(canvasClass, "drawFocusRingMask", &handleDrawFocusRingMask);
  objc::addOrReplaceMethod(canvasClass, "wantsDefaultClipping", &handleWantsDefaultClipping);
  objc::addOrReplaceMethod(canvasClass, "viewDidChangeEffectiveAppearance",
                           &noticeHandler<&CorvaneCanvasDelegate::viewDidChangeEffectiveAppearance>);
  objc::addOrReplaceMethod(canvasClass, "viewDidChangeBackingProperties",
                           &noticeHandler<&CorvaneCanvasDelegate::viewDidChangeBackingProperties>);
  installed = true;
  // The registry is created after the methods are in place; a handler that runs before this finds
  // no registry and uses its default.
  forwardingDictionary.emplace();
  crv::startBackingPropertiesNotices();
}

void registerDelegateForCanvas(const std::shared_ptr<CorvaneCanvasDelegate>& delegate, crv::Canvas* canvas) {
  if (!forwardingDictionary) {
    throw crv::NilObjectException("CorvaneCanvasDelegates.registerDelegateForCanvas: not installed");
  }
  if (canvas == nullptr) throw crv::NilObjectException("CorvaneCanvasDelegates.registerDelegateForCanvas: no canvas");
  (*forwardingDictionary)[canvasHandle(canvas)] = delegate;
}

void unregisterCanvas(crv::Canvas* canvas) {
  if (canvas == nullptr) {
    bridge::logDiagnostic(
        "CorvaneCanvasDelegates.unregisterCanvas trying to unregister a canvas that's already been closed");
    return;
  }
  if (!forwardingDictionary) throw crv::NilObjectException("CorvaneCanvasDelegates.unregisterCanvas: not installed");
  // erase answers how many entries it removed; 0 means the canvas had no registration.
  if (forwardingDictionary->erase(canvasHandle(canvas)) == 0) {
    throw crv::KeyNotFoundException("CorvaneCanvasDelegates.unregisterCanvas: canvas not registered");
  }
}

}  // namespace CorvaneCanvasDelegates
