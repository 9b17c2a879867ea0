#pragma once
// Native hooks of canvas controls: trackpad gestures, the focus-ring mask,
// clipping and the appearance and backing-property changes of the class
// library's canvas view class (CRVCanvasView), forwarded to the program
// object registered for the receiving view.

#include "objc/Runtime.h"

#include <memory>

namespace crv {
class Canvas;
}

// What a program object implements to receive a canvas view's hooks. `view`
// is the canvas view's handle, `event` the native event's.
class CorvaneCanvasDelegate {
 public:
  virtual ~CorvaneCanvasDelegate() = default;
  virtual void gesture_rotate(objc::Handle view, objc::Handle event) = 0;
  virtual void gesture_magnify(objc::Handle view, objc::Handle event) = 0;
  virtual void gesture_smartMagnify(objc::Handle view, objc::Handle event) = 0;
  // Draws the focus ring's shape into the current graphics context.
  virtual bool drawFocusRingMask(objc::Handle view) = 0;
  // True lets the view draw outside its bounds.
  virtual bool disableBoundsClipping(objc::Handle view) = 0;
  virtual void viewDidChangeEffectiveAppearance(objc::Handle view) = 0;
  virtual void viewDidChangeBackingProperties(objc::Handle view) = 0;
};

namespace CorvaneCanvasDelegates {

// The native class CRVCanvasView; nil before init().
Class CrvCanvasClass();

// Replaces the seven hooks on CRVCanvasView, once per process, and creates
// the registry of delegates.
void init();

// Registers `delegate` for `canvas`'s native view, replacing an earlier
// registration for it. Raises crv::NilObjectException before init() or for a
// null canvas.
void registerDelegateForCanvas(const std::shared_ptr<CorvaneCanvasDelegate>& delegate, crv::Canvas* canvas);

// Removes the registration for `canvas`'s view. A null canvas only writes a
// log line; before init() raises crv::NilObjectException; a canvas without a
// registration raises crv::KeyNotFoundException.
void unregisterCanvas(crv::Canvas* canvas);

}  // namespace CorvaneCanvasDelegates
