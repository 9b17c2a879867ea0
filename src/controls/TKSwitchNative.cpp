// The switch's opening and closing, and its native form: the run-time
// subclass TKSwitchv2 of the native switch class, whose action leads back to
// the switch through one map shared by every switch.
#include "TKSwitch.h"

#include "ActionForwarding.h"
#include "objc/Ref.h"
#include "objc/ns/Switch.h"

namespace controls {

using Forwarding = ActionForwarding<TKSwitch>;

std::string TKSwitch::nativeSwitchClassName = "NSSwitch";

bool TKSwitch::handleAction(objc::Handle receiver, objc::Handle, objc::Handle) {
  if (auto control = Forwarding::controlFor(receiver)) control->fireAction();
  return false;
}

void TKSwitch::open() {
  if (IsOpen()) return;
  setTransparent(true);
  if (Class nativeClass = objc::classNamed(nativeSwitchClassName.c_str()); nativeClass != Nil) openNative(nativeClass);
  if (!useNative) updateSelectionColor();
  CorvaneCanvasDelegates::registerDelegateForCanvas(
      std::shared_ptr<CorvaneCanvasDelegate>(shared_from_this(), this), this);
  crv::Canvas::open();
}

void TKSwitch::openNative(Class nativeClass) {
  Class nativeSubclass = Forwarding::actionClass("TKSwitchv2", class_getName(nativeClass));
  useNative = true;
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
}

void TKSwitch::close() {
  if (!IsOpen()) return;
  CorvaneCanvasDelegates::unregisterCanvas(this);
  if (NSSwitchHandle != 0 && Forwarding::made()) Forwarding::map()->unregister(NSSwitchHandle);
  crv::Canvas::close();
}

}  // namespace controls
