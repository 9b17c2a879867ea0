#pragma once
// The class library's page panel: a stack of panels of which one is shown.
// Controls are put on a panel with setParent(panelControl, panel) and keep
// their positions in their host's coordinates; they show only while their
// panel does. Its Change event follows every change of the shown panel.

#include "ControlObject.h"

#include <functional>
#include <vector>

namespace crv {

class PagePanel : public Control {
 public:
  PagePanel(Window& window, const base::IntRect& bounds, int panelCount);

  // Raised after the shown panel changed.
  std::function<void()> Change;

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // The shown panel.
  int Value() const { return value_; }
  // Raises Change when the panel changes; OutOfBoundsException outside
  // 0..PanelCount()-1.
  void setValue(int panel);

  id focusView() const override { return nil; }

 private:
  id childView(int slot) const override;

  std::vector<objc::Ref> panels_;
  int value_ = 0;
};

}  // namespace crv
