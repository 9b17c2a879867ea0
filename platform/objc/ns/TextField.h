#pragma once
// NSTextField: editable and plain text fields.

#include "Control.h"

namespace ns {

class TextField : public Control {
 public:
  using Control::Control;

  bool isEditable() const { return send<BOOL, "isEditable">() != NO; }
  void setEditable(bool editable) const { send<void, "setEditable:">(objc::toBOOL(editable)); }
  bool isSelectable() const { return send<BOOL, "isSelectable">() != NO; }
  void setSelectable(bool selectable) const { send<void, "setSelectable:">(objc::toBOOL(selectable)); }
  void setBezeled(bool bezeled) const { send<void, "setBezeled:">(objc::toBOOL(bezeled)); }
  void setBordered(bool bordered) const { send<void, "setBordered:">(objc::toBOOL(bordered)); }
  void setDrawsBackground(bool draws) const { send<void, "setDrawsBackground:">(objc::toBOOL(draws)); }
  void setTextColor(id color) const { send<void, "setTextColor:">(color); }
  id delegate() const { return send<id, "delegate">(); }
  void setDelegate(id delegate) const { send<void, "setDelegate:">(delegate); }
  // The field editor while the field is edited, nil otherwise.
  id currentEditor() const { return send<id, "currentEditor">(); }
  // Ends an edit without taking its text: the field keeps the text it had.
  // False when there was none.
  bool abortEditing() const { return send<BOOL, "abortEditing">() != NO; }
};

}  // namespace ns
