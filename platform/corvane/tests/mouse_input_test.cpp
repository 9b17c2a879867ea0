// The mouse as the program sees it: the first click of a process arrives as a
// press and then a release even when both reach the display together;
// contextual clicks are told apart; the button state holds between events.
#include "ControlWindow.h"

#include "HeldKeys.h"
#include "corvane/Canvas.h"
#include "corvane/Mouse.h"

#include <string>
#include <vector>

namespace {

using corvane_test::ControlWindow;

class MouseInputTest : public ControlWindow {};

TEST_F(MouseInputTest, a_quick_first_click_arrives_as_press_then_release) {
  auto canvas = window->add<crv::Canvas>(base::IntRect{20, 20, 100, 60});
  std::vector<std::string> seen;
  canvas->MouseDown = [&](int, int) {
    seen.push_back("down");
    return true;
  };
  canvas->MouseUp = [&](int, int) { seen.push_back("up"); };
  show();
  skelby::test::quickClickAt(screenX(*canvas, 50), screenY(*canvas, 30));
  EXPECT_TRUE(eventually([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(MouseInputTest, contextual_clicks_are_the_secondary_button_or_a_control_click) {
  auto canvas = window->add<crv::Canvas>(base::IntRect{20, 20, 100, 60});
  std::vector<bool> contextual;
  canvas->MouseDown = [&](int, int) {
    contextual.push_back(crv::IsContextualClick());
    return true;
  };
  show();
  const int x = screenX(*canvas, 50), y = screenY(*canvas, 30);
  skelby::test::clickAt(x, y, 1);
  ASSERT_TRUE(eventually([&] { return contextual.size() == 1; }));
  skelby::test::clickAt(x, y, 3);
  ASSERT_TRUE(eventually([&] { return contextual.size() == 2; }));
  {
    skelby::test::HeldKeys control("super");  // the Control key of the key map
    skelby::test::clickAt(x, y, 1);
  }
  ASSERT_TRUE(eventually([&] { return contextual.size() == 3; }));
  EXPECT_EQ(contextual, (std::vector<bool>{false, true, true}));
  EXPECT_FALSE(crv::IsContextualClick());  // outside a press
}

TEST_F(MouseInputTest, the_button_state_holds_between_events) {
  skelby::test::pointerTo(3000, 1000);  // over no window
  EXPECT_FALSE(crv::MouseButtonDown());
  skelby::test::buttonDown(1);
  EXPECT_TRUE(crv::MouseButtonDown());
  skelby::test::buttonUp(1);
  EXPECT_FALSE(crv::MouseButtonDown());
}

}  // namespace
