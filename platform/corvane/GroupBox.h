#pragma once
// The class library's group box: a titled native box. Controls put inside it
// (setParent) keep their positions in their host's coordinates.

#include "ControlObject.h"

#include <string>

namespace crv {

class GroupBox : public Control {
 public:
  GroupBox(Window& window, const base::IntRect& bounds, const std::string& caption = {});

  std::string Caption() const;
  void setCaption(const std::string& caption);

  id focusView() const override { return nil; }

 private:
  id childView(int slot) const override;
};

}  // namespace crv
