#pragma once
// What the controls that host a native control share: a run-time class, made
// once per program, whose action: method leads the native action back to the
// control's class (its shared handleAction), and one map from the native
// object that receives the action to a weak reference to its control.

#include "bridge/NativeForwarding.h"
#include "corvane/TopLevelGuard.h"
#include "objc/ClassBuilder.h"

namespace controls {

template <typename Control>
class ActionForwarding {
 public:
  // The class named `name`, a subclass of `superclass` with the action:
  // method, and the map; made on the first call.
  static Class actionClass(const char* name, const char* superclass) {
    forwarding_.installOnce([&] { cls_ = objc::ClassBuilder(name, superclass).method("action:", &action).build(); });
    return cls_;
  }
  static bool made() { return forwarding_.installed(); }

  // Never destroyed: a late native action may still look.
  static bridge::NSObjectToCorvaneMap<Control>* map() { return forwarding_.map(); }

  // The live control registered for the receiver of an action, or none.
  static std::shared_ptr<Control> controlFor(objc::Handle receiver) {
    return forwarding_.objectFor(objc::objectOf(receiver));
  }

 private:
  static void action(id self, SEL selector, id sender) {
    crv::runGuarded([&] {
      Control::handleAction(objc::handleOf(self), reinterpret_cast<objc::Handle>(selector), objc::handleOf(sender));
    });
  }

  static inline Class cls_ = Nil;
  static inline bridge::NativeForwarding<Control> forwarding_;
};

}  // namespace controls
