#pragma once
// The events of an open menu's tracking as GNUstep itself hands them out,
// for the filters of the menu tracking hook (MenuTrackingHook.h).

#include "objc/Runtime.h"
#include "objc/ns/Application.h"

namespace macos {

class MenuTrackingEvents {
 public:
  using NextEventFunction = id (*)(id, SEL, unsigned long long, id, id, ns::BOOL);

  MenuTrackingEvents(NextEventFunction next, id application, SEL selector, id mode)
      : next_(next), application_(application), selector_(selector), mode_(mode) {}

  // GNUstep's next event of those in `mask`, taken from the queue, waiting
  // until the date `until` at most; nil when none came.
  id take(unsigned long long mask, id until) const { return next_(application_, selector_, mask, until, mode_, YES); }
  id application() const { return application_; }

 private:
  NextEventFunction next_;
  id application_;
  SEL selector_;
  id mode_;
};

}  // namespace macos
