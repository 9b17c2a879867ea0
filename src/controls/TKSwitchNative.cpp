// The switch's opening and closing, and its native form: the run-time
// subclass TKSwitchv2 of the native switch class, whose action leads back to
// the switch through one map shared by every switch.
#include "TKSwitch.h"

#include "ActionForwarding.h"
#include "corvane/Picture.h"
#include "corvane/ViewDrawing.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/Switch.h"
#include "objc/ns/View.h"

namespace controls {

using Forwarding = ActionForwarding<TKSwitch>;

namespace {

// Drawn top row first, as the class library's pictures are.
BOOL drawsFlipped(id, SEL) { return YES; }

// The native switch looks as the drawn one does, its knob at its state's
// end or on its way there; one that is no switch's (none should be) keeps
// the native class's look.
void drawNativeSwitch(id self, SEL selector, objc::NSRect dirty) {
  bool drawn = false;
  crv::runGuarded([&] {
    const auto control = Forwarding::controlFor(objc::handleOf(self));
    if (!control) return;
    drawn = true;
    const base::DoubleRect bounds = ns::View(self).bounds();
    const int width = static_cast<int>(bounds.width()), height = static_cast<int>(bounds.height());
    if (width < 1 || height < 1) return;
    crv::Picture picture(width, height);
    control->paintNative(picture.graphics());
    crv::putPictureInView(picture, bounds, crv::PictureDrawing::Over);
  });
  if (!drawn) objc::sendSuper<void, objc::NSRect>(self, class_getSuperclass(object_getClass(self)), selector, dirty);
}

// The native switch takes the keys only while its switch allows focus and
// is enabled (GNUstep's own takes them from any click); the keys it does not
// handle itself go on to the canvas that holds it, and so to the switch.
BOOL acceptsFirstResponder(id self, SEL) {
  return crv::runGuardedOr<BOOL>(NO, [&]() -> BOOL {
    const auto control = Forwarding::controlFor(objc::handleOf(self));
    return control && control->AllowFocus() && control->Enabled() ? YES : NO;
  });
}

// Drawn again as the keys come and go: the focus ring is part of its drawing.
BOOL becomeFirstResponder(id self, SEL selector) {
  const BOOL became = objc::sendSuper<BOOL>(self, class_getSuperclass(object_getClass(self)), selector);
  if (became != NO) ns::View(self).setNeedsDisplay();
  return became;
}

BOOL resignFirstResponder(id self, SEL selector) {
  const BOOL resigned = objc::sendSuper<BOOL>(self, class_getSuperclass(object_getClass(self)), selector);
  if (resigned != NO) ns::View(self).setNeedsDisplay();
  return resigned;
}

}  // namespace

bool TKSwitch::handleAction(objc::Handle receiver, objc::Handle, objc::Handle) {
  if (auto control = Forwarding::controlFor(receiver)) control->nativeChangedByUser();
  return false;
}

void TKSwitch::open() {
  if (IsOpen()) return;
  setTransparent(true);
  if (Class nativeClass = objc::classNamed(shared().nativeSwitchClassName.c_str()); nativeClass != Nil) {
    openNative(nativeClass);
  }
  // The native switch is drawn with the drawn one's look, fill included.
  updateSelectionColor();
  CorvaneCanvasDelegates::registerDelegateForCanvas(
      std::shared_ptr<CorvaneCanvasDelegate>(shared_from_this(), this), this);
  crv::Canvas::open();
}

void TKSwitch::openNative(Class nativeClass) {
  Class nativeSubclass = Forwarding::actionClass("TKSwitchv2", class_getName(nativeClass));
  objc::addOwnMethod(nativeSubclass, "drawRect:", &drawNativeSwitch);
  objc::addOwnMethod(nativeSubclass, "isFlipped", &drawsFlipped);
  objc::addOwnMethod(nativeSubclass, "acceptsFirstResponder", &acceptsFirstResponder);
  objc::addOwnMethod(nativeSubclass, "becomeFirstResponder", &becomeFirstResponder);
  objc::addOwnMethod(nativeSubclass, "resignFirstResponder", &resignFirstResponder);
  shared().useNative = true;
  nativeSwitch_ = ns::Switch::make(nativeSubclass, {0, 0, double(Width()), double(Height())});
  const ns::Switch control(nativeSwitch_.get());
  NSSwitchHandle = objc::handleOf(control.get());
  const ns::View canvasView(native());
  canvasView.addSubview(control);
  control.setAutoresizingMask(ns::ViewWidthSizable);
  control.setAction(objc::sel("action:"));
  control.setTarget(control.get());
  if (mvalue) control.setState(1);
  Forwarding::map()->registerObject(NSSwitchHandle, std::static_pointer_cast<TKSwitch>(shared_from_this()));
  keyOrderChanged();  // the native switch is the tab stop now
}

void TKSwitch::close() {
  if (!IsOpen()) return;
  // A slide under way ends with the switch: its frames would draw into a
  // closed view and keep the switch alive until the last one.
  endNativeSlide();
  CorvaneCanvasDelegates::unregisterCanvas(this);
  if (NSSwitchHandle != 0 && Forwarding::made()) Forwarding::map()->unregister(NSSwitchHandle);
  crv::Canvas::close();
}

}  // namespace controls
