/*
 * Wraps a native switch-style button as a check box. The value and caption are read straight from
 * the native button. An optional caption colour turns the caption into an attributed title that
 * keeps the button's font. Both setValue and clicks raise Action; setValue does so only when the
 * state really changes.
 */
#include "CheckBox.h"

#include "NativeControlViews.h"
#include "PushButton.h"
#include "objc/ns/Button.h"
#include "objc/ns/Collections.h"
#include "objc/ns/TextStyle.h"

namespace crv {
namespace {

ns::Button buttonOf(const CheckBox& box) { return ns::Button(box.native()); }

}  // namespace

CheckBox::CheckBox(Window& window, const base::IntRect& bounds, const std::string& caption) : Control(window) {
  objc::Ref view = makeButtonView(bounds);
  ns::Button(view.get()).setButtonType(ns::ButtonTypeSwitch);
  attachView(std::move(view), bounds);
  routeNativeAction();
  setCaption(caption);
}

bool CheckBox::Value() const { return buttonOf(*this).state() == ns::StateOn; }

void CheckBox::setValue(bool value) {
  // Setting the value it already has does nothing and raises no Action.
  if (value == Value()) return;
  buttonOf(*this).setState(value ? ns::StateOn : ns::StateOff);
  if (Action) Action();
}

std::string CheckBox::Caption() const { return buttonOf(*this).title(); }

void CheckBox::setCaption(const std::string& caption) {
  objc::AutoreleasePool pool;
  const ns::Button button = buttonOf(*this);
  // Without a colour the plain title is set; with one the title is rebuilt as attributed text.
  if (!captionColor_) {
    button.setTitle(caption);
    return;
  }
  const ns::MutableDictionary attributes = ns::MutableDictionary::make(2);
  if (id font = button.font()) attributes.setObject(font, "NSFont");
  attributes.setObject(nativeColor(*captionColor_), "NSColor");
  const objc::Ref title = ns::AttributedString::make(ns::String::make(caption).get(), attributes.get());
  button.setAttributedTitle(title.get());
}

void CheckBox::setCaptionColor(std::optional<Color> color) {
  captionColor_ = color;
  // Reapplies the current caption so the new colour, or its removal, shows at once.
  setCaption(Caption());
}

void CheckBox::setEnabled(bool enabled) {
  buttonOf(*this).setEnabled(enabled);
  Control::setEnabled(enabled);
}

// The click has already changed the native state.
void CheckBox::nativeAction() {
  if (Action) Action();
}

}  // namespace crv
