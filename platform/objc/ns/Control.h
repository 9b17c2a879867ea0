#pragma once
// NSControl: the target and action a control sends, and whether it is enabled.

#include "String.h"
#include "View.h"

#include <string>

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
  // Highlights the control and sends its action, as a click on it does.
  void performClick() const { send<void, "performClick:">(id{nil}); }
};

class Button : public Control {
 public:
  using Control::Control;
  std::string title() const { return String(send<id, "title">()).text(); }
};

}  // namespace ns
