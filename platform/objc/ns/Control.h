#pragma once
// NSControl: the target and action a control sends, and whether it is enabled.

#include "View.h"

namespace ns {

class Control : public View {
 public:
  using View::View;

  id target() const { return send<id, "target">(); }
  void setTarget(id target) const { send<void, "setTarget:">(target); }
  SEL action() const { return send<SEL, "action">(); }
  void setAction(SEL action) const { send<void, "setAction:">(action); }
  bool isEnabled() const { return send<BOOL, "isEnabled">() != NO; }
  void setEnabled(bool enabled) const { send<void, "setEnabled:">(objc::toBOOL(enabled)); }
};

}  // namespace ns
