#pragma once
// NSColorWell and the shared NSColorPanel that serves the active well.

#include "Color.h"
#include "Control.h"
#include "Window.h"
#include "objc/Ref.h"

namespace ns {

class ColorWell : public Control {
 public:
  using Control::Control;
  // A new colour well with that frame, owned by the caller.
  static objc::Ref make(const base::DoubleRect& frame) {
    id allocated = sendToClass<"NSColorWell", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithFrame:">(), objc::toNative(frame)));
  }

  Color color() const { return Color(send<id, "color">()); }
  // Changes the colour without sending the action.
  void setColor(Color color) const { send<void, "setColor:">(color.get()); }
  // Whether the shared colour panel serves this well.
  bool isActive() const { return send<BOOL, "isActive">() != NO; }
  // Exclusive: the panel serves this well alone.
  void activate(bool exclusive) const { send<void, "activate:">(objc::toBOOL(exclusive)); }
  void deactivate() const { send<void, "deactivate">(); }
  // Whether a click leaves the keyboard where it was.
  bool refusesFirstResponder() const { return send<BOOL, "refusesFirstResponder">() != NO; }
  void setRefusesFirstResponder(bool refuses) const {
    send<void, "setRefusesFirstResponder:">(objc::toBOOL(refuses));
  }
};

class ColorPanel : public Window {
 public:
  using Window::Window;
  static ColorPanel shared() { return ColorPanel(sendToClass<"NSColorPanel", id, "sharedColorPanel">()); }
  // Whether the panel exists yet (asking for it above makes it).
  static bool sharedExists() { return sendToClass<"NSColorPanel", BOOL, "sharedColorPanelExists">() != NO; }

  Color color() const { return Color(send<id, "color">()); }
  // Changes the colour the panel shows; an active well takes it as a user change.
  void setColor(Color color) const { send<void, "setColor:">(color.get()); }
  bool showsAlpha() const { return send<BOOL, "showsAlpha">() != NO; }
  void setShowsAlpha(bool shows) const { send<void, "setShowsAlpha:">(objc::toBOOL(shows)); }
};

}  // namespace ns
