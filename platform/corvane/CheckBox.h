#pragma once
// The class library's check box: a native switch button whose Action event
// follows every change of its value, clicked by the user or set by code.

#include "ControlObject.h"
#include "PackedColor.h"

#include <functional>
#include <optional>
#include <string>

namespace crv {

class CheckBox : public Control {
 public:
  CheckBox(Window& window, const base::IntRect& bounds, const std::string& caption = {});

  // Raised after the value changed: a click, or code setting another value.
  std::function<void()> Action;

  bool Value() const;
  // Raises Action when the value changes.
  void setValue(bool value);
  std::string Caption() const;
  void setCaption(const std::string& caption);
  // The caption's colour; none: the system's text colour.
  void setCaptionColor(std::optional<Color> color);

  void setEnabled(bool enabled) override;

 private:
  void nativeAction() override;
  std::optional<Color> captionColor_;
};

}  // namespace crv
