/*
 * Builds an Objective-C class at runtime whose instances stand between native views and controls.
 * Each instance stores a raw Control pointer in an instance variable. Its action: and
 * controlTextDidChange: methods run, under runGuarded, the control's nativeAction or
 * nativeTextChanged. unroute clears that pointer and detaches the view only where it still points
 * at this target.
 */
#include "ControlTarget.h"

#include "ControlObject.h"
#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/TextField.h"

namespace crv {
namespace {

constexpr const char* kControlIvar = "crvControl";

Control* controlOf(id target) { return static_cast<Control*>(objc::ivarPointer(target, kControlIvar)); }

void action(id self, SEL, id) {
  // A target whose pointer was cleared by unroute ignores the message.
  if (Control* control = controlOf(self)) runGuarded([control] { ControlTarget::deliverAction(*control); });
}

void textDidChange(id self, SEL, id) {
  if (Control* control = controlOf(self)) runGuarded([control] { ControlTarget::deliverTextChange(*control); });
}

Class targetClass() {
  // The class is registered once, on first use, through a function-local static.
  static Class cls = objc::ClassBuilder("CRVControlTarget", "NSObject")
                         .pointerIvar(kControlIvar)
                         .method("action:", &action)
                         .method("controlTextDidChange:", &textDidChange)
                         .build();
  return cls;
}

bool isTarget(id object) { return object != nil && objc::isKindOf(object, "CRVControlTarget"); }

}  // namespace

objc::Ref ControlTarget::make(Control& control) {
  objc::Ref target = objc::Ref::adopt(objc::allocInit(targetClass()));
  objc::setIvarPointer(target.get(), kControlIvar, &control);
  return target;
}

void ControlTarget::routeAction(id view, id target) {
  const ns::Control control(view);
  control.setTarget(target);
  control.setAction(objc::selector<"action:">());
}

void ControlTarget::routeTextChanges(id view, id target) { ns::TextField(view).setDelegate(target); }

void ControlTarget::unroute(id view, id target) {
  // Cleared before the nil-view check, so the target is cut off even when no view is left.
  objc::setIvarPointer(target, kControlIvar, nullptr);
  if (view == nil) return;
  // Detaches only when the view still uses this target, leaving a target set elsewhere alone.
  if (objc::isKindOf(view, "NSControl") && ns::Control(view).target() == target) ns::Control(view).setTarget(nil);
  if (objc::isKindOf(view, "NSTextField") && ns::TextField(view).delegate() == target) {
    ns::TextField(view).setDelegate(nil);
  }
}

void ControlTarget::deliverAction(Control& control) { control.nativeAction(); }
void ControlTarget::deliverTextChange(Control& control) { control.nativeTextChanged(); }

Control* ControlTarget::controlOfView(id view) {
  if (view == nil || !objc::isKindOf(view, "NSControl")) return nullptr;
  id target = ns::Control(view).target();
  // A view whose target is some other object gives no control.
  return isTarget(target) ? controlOf(target) : nullptr;
}

}  // namespace crv
