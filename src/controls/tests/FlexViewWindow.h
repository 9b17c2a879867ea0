#pragma once
// A gallery in a shown window for the gallery's tests: 400 by 280, borderless,
// the scroll bar over the content, items centred with 12 points between them
// and a wheel line of 20 points; items that fill themselves with one colour.

#include "ControlsWindow.h"

#include "controls/TKFlexView.h"
#include "controls/TKFlexViewItem.h"
#include "corvane/Graphics.h"
#include "services/TKControlAnimator.h"

#include <memory>
#include <vector>

namespace controls_test {

// An item that fills itself with one colour.
class ColourItem : public controls::TKFlexViewItem {
 public:
  ColourItem(crv::Window& window, const base::IntRect& bounds, crv::Color fill) : TKFlexViewItem(window, bounds) {
    Paint = [fill](crv::Graphics& g) {
      g.setDrawingColor(fill);
      g.FillRectangle(0, 0, g.Width(), g.Height());
    };
  }
};

inline crv::Color colourOf(int i) {
  return crv::Color::rgb(static_cast<std::uint8_t>(40 + 40 * (i % 5)), static_cast<std::uint8_t>(200 - 30 * (i % 7)),
                         static_cast<std::uint8_t>(60 + 17 * i % 190));
}

class FlexViewWindow : public ControlsWindow {
 protected:
  void SetUp() override {
    ControlsWindow::SetUp();
    window->setBackgroundColor(crv::kWhite);
    gallery = window->add<controls::TKFlexView>(base::IntRect{10, 10, 400, 280});
    // Scroll bar over the content, so the content area is the whole width.
    gallery->vScrollbar().setStyle(AppKit::NSScrollerStyleValue::overlay);
    gallery->Open = [this] {
      gallery->setBackgroundStyle(controls::TKFlexViewStyleValue::borderless);
      gallery->setJustifyContent(controls::TKFlexViewJustifyValue::center);
      gallery->cellSpacingHorizontal() = 12;
      gallery->cellSpacingVertical() = 12;
      gallery->setScrollingLineStep(20);
    };
    gallery->open();
  }

  std::shared_ptr<ColourItem> makeItem(int i, int width = 100, int height = 60) {
    return window->add<ColourItem>(base::IntRect{0, 0, width, height}, colourOf(i));
  }
  std::vector<std::shared_ptr<ColourItem>> appendItems(int count) {
    std::vector<std::shared_ptr<ColourItem>> made;
    for (int i = 0; i < count; ++i) {
      made.push_back(makeItem(i));
      gallery->append(made.back());
    }
    return made;
  }
  static bool animationsDone() {
    return services::TKControlAnimator::queuedGroupCount() == 0 &&
           services::TKControlAnimator::runningGroupCount() == 0;
  }
  // Runs the loop until the requested pass has run and its animation, if
  // any, has carried the items to their places.
  void laidOut() {
    ASSERT_TRUE(eventually([&] { return gallery->awaitingLayoutUpdate() == 0 && animationsDone(); }));
  }

  std::shared_ptr<controls::TKFlexView> gallery;
};

}  // namespace controls_test
