#pragma once
// The target of the class library's native controls: one object of the
// runtime class CRVControlTarget per control, which receives the view's action
// message and, for text, its change notifications, and hands them to the
// control under the top-level guard.

#include "objc/Ref.h"

namespace crv {

class Control;

class ControlTarget {
 public:
  // A new target (+1) for `control`.
  static objc::Ref make(Control& control);
  // The view sends its action (action:) to the target.
  static void routeAction(id view, id target);
  // The view tells the target of text changes (its delegate).
  static void routeTextChanges(id view, id target);
  // Cuts the view and the target apart and the target off from its control.
  static void unroute(id view, id target);
  // The control whose target the view sends to, or none.
  static Control* controlOfView(id view);

  // What the target does with a message (public for the runtime methods).
  static void deliverAction(Control& control);
  static void deliverTextChange(Control& control);
};

}  // namespace crv
