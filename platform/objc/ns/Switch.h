#pragma once
// NSSwitch: the native on/off switch (where the system has the class).

#include "Control.h"
#include "objc/Ref.h"

namespace ns {

class Switch : public Control {
 public:
  using Control::Control;
  // A new switch of `cls` (NSSwitch or a subclass) with that frame, owned by
  // the caller.
  static objc::Ref make(Class cls, const base::DoubleRect& frame) {
    id allocated = objc::send<id>(reinterpret_cast<id>(cls), objc::selector<"alloc">());
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithFrame:">(), objc::toNative(frame)));
  }

  // 1 on, 0 off (NSControlStateValue, unsigned in GNUstep).
  NSUInteger state() const { return send<NSUInteger, "state">(); }
  void setState(NSUInteger state) const { send<void, "setState:">(state); }
};

}  // namespace ns
