// The mouse as the program sees it: the first click of a process arrives as a
// press and then a release even when both reach the display together;
// contextual clicks are told apart; the button state holds between events; a
// control that reports the pointer going in and out does so in order, also
// when its window opens under the pointer.
#include "ControlWindow.h"

#include "HeldKeys.h"
#include "corvane/Canvas.h"
#include "corvane/Mouse.h"
#include "corvane/ScrollBar.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// The window takes the pointer's place as it becomes key without telling the
// controls under it; they still hear an enter on the first move over them, and
// no exit that no enter came before.
TEST_F(MouseInputTest, a_window_opening_under_the_pointer_lets_its_controls_hear_enter_then_exit) {
  using Seen = std::vector<std::string>;
  const struct {
    const char* control;
    std::function<std::shared_ptr<crv::Control>(crv::Window&, Seen&)> add;
  } controls[] = {
      {"scroll bar",
       [](crv::Window& w, Seen& seen) {
         auto bar = w.add<crv::ScrollBar>(base::IntRect{380, 10, 15, 260});
         bar->MouseEnter = [&seen] { seen.push_back("enter"); };
         bar->MouseExit = [&seen] { seen.push_back("exit"); };
         return std::shared_ptr<crv::Control>(bar);
       }},
      {"canvas",
       [](crv::Window& w, Seen& seen) {
         auto canvas = w.add<crv::Canvas>(base::IntRect{300, 40, 100, 120});
         canvas->MouseEnter = [&seen] { seen.push_back("enter"); };
         canvas->MouseExit = [&seen] { seen.push_back("exit"); };
         return std::shared_ptr<crv::Control>(canvas);
       }},
  };
  // The pointer rests on the control as the window opens, then moves on it or
  // away from it first, then away, then over it and away again.
  const struct {
    const char* first;
    bool staysOn;
    Seen heard;
  } firstMoves[] = {
      {"on the control", true, {"enter", "exit", "enter", "exit"}},
      {"away", false, {"enter", "exit"}},
  };
  for (const auto& c : controls) {
    for (const auto& m : firstMoves) {
      window = crv::makeWindow<crv::Window>(crv::Window::Options{crv::Window::Kind::Document, kPlace, "Controls"});
      Seen seen;
      const auto control = c.add(*window, seen);
      const int x = screenX(*control, control->Width() / 2), y = screenY(*control, control->Height() / 2);
      const int awayX = screenX(100), awayY = screenY(100);
      skelby::test::pointerTo(x, y);
      show();
      if (m.staysOn) skelby::test::pointerTo(x, y + 5);
      for (const auto& [toX, toY] : {std::pair{awayX, awayY}, {x, y}, {awayX, awayY}}) {
        skelby::test::pointerTo(toX, toY);
        settle();
      }
      EXPECT_TRUE(eventually([&] { return seen.size() >= m.heard.size(); })) << c.control << ", " << m.first;
      EXPECT_EQ(seen, m.heard) << c.control << ", first " << m.first;
      window->Close();
      settle();
    }
  }
}

}  // namespace
