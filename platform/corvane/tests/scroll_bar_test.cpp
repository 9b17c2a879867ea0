// Scroll bars keep their value within their range, raise ValueChanged for
// every move (code's and the user's), step by their line step on the arrows
// and by their page step on the track, follow a dragged knob live or once at
// the end, and report the mouse going in and out.
#include "ControlWindow.h"

#include "corvane/ScrollBar.h"
#include "objc/ns/Scroller.h"

#include <vector>

namespace {

using corvane_test::ControlWindow;

class ScrollBarTest : public ControlWindow {
 protected:
  std::shared_ptr<crv::ScrollBar> vertical() {
    auto bar = window->add<crv::ScrollBar>(base::IntRect{380, 10, 15, 260});
    bar->ValueChanged = [this, bar = bar.get()] { values.push_back(bar->Value()); };
    return bar;
  }
  // The screen point at the middle of a native part of the scroller
  // (4 decrement arrow, 5 increment arrow, 2 knob).
  std::pair<int, int> partCenter(const crv::ScrollBar& bar, unsigned long part) {
    const ns::Scroller scroller(bar.native());
    const base::DoubleRect rect = scroller.rectForPart(part);
    const double y = scroller.isFlipped() ? rect.y() + rect.height() / 2 : bar.Height() - (rect.y() + rect.height() / 2);
    return {screenX(bar, static_cast<int>(rect.x() + rect.width() / 2)), screenY(bar, static_cast<int>(y))};
  }
  std::vector<std::int64_t> values;
};

TEST_F(ScrollBarTest, code_changes_stay_in_range_and_raise_value_changed_when_the_value_moves) {
  auto bar = vertical();
  const struct {
    const char* step;
    void (*apply)(crv::ScrollBar&);
    std::int64_t value;
    std::size_t events;
  } steps[] = {
      {"value 40", [](crv::ScrollBar& b) { b.setValue(40); }, 40, 1},
      {"value 40 again", [](crv::ScrollBar& b) { b.setValue(40); }, 40, 1},
      {"above the maximum", [](crv::ScrollBar& b) { b.setValue(500); }, 100, 2},
      {"maximum 60", [](crv::ScrollBar& b) { b.setMaximum(60); }, 60, 3},
      {"below the minimum", [](crv::ScrollBar& b) { b.setValue(-5); }, 0, 4},
      {"minimum 10", [](crv::ScrollBar& b) { b.setMinimum(10); }, 10, 5},
      {"maximum below the minimum", [](crv::ScrollBar& b) { b.setMaximum(5); }, 10, 5},
  };
  for (const auto& s : steps) {
    s.apply(*bar);
    EXPECT_EQ(bar->Value(), s.value) << s.step;
    EXPECT_EQ(values.size(), s.events) << s.step;
  }
}

TEST_F(ScrollBarTest, arrows_step_by_lines_and_the_track_by_pages) {
  auto bar = vertical();
  bar->setLineStep(3);
  bar->setPageStep(25);
  show();
  const auto down = partCenter(*bar, 5);
  skelby::test::clickAt(down.first, down.second);
  ASSERT_TRUE(eventually([&] { return !values.empty(); }));
  EXPECT_EQ(bar->Value(), 3);
  const auto up = partCenter(*bar, 4);
  skelby::test::clickAt(up.first, up.second);
  ASSERT_TRUE(eventually([&] { return bar->Value() == 0; }));
  // A click on the track beyond the knob moves it by a page towards the click
  // (or, on a system that scrolls to the point clicked, to that point).
  values.clear();
  const auto knob = partCenter(*bar, 2);
  skelby::test::clickAt(knob.first, knob.second + 120);
  ASSERT_TRUE(eventually([&] { return !values.empty(); }));
  EXPECT_GE(bar->Value(), 25);
}

TEST_F(ScrollBarTest, a_dragged_knob_moves_the_value_live_or_once_at_the_end) {
  for (const bool live : {true, false}) {
    auto bar = vertical();
    bar->setLiveScroll(live);
    values.clear();
    show();
    const auto knob = partCenter(*bar, 2);
    skelby::test::dragBy(knob.first, knob.second, 0, 90, 6);
    ASSERT_TRUE(eventually([&] { return !values.empty(); })) << live;
    settle();
    EXPECT_GT(bar->Value(), 30) << live;
    if (live) {
      EXPECT_GT(values.size(), 2u);
    } else {
      EXPECT_EQ(values, std::vector<std::int64_t>{bar->Value()});
    }
    window->removeControl(*bar);
  }
}

TEST_F(ScrollBarTest, a_mouse_down_that_answers_true_takes_the_click_away) {
  auto bar = vertical();
  int downs = 0;
  bar->MouseDown = [&](int, int) {
    ++downs;
    return true;
  };
  show();
  const auto down = partCenter(*bar, 5);
  skelby::test::clickAt(down.first, down.second);
  ASSERT_TRUE(eventually([&] { return downs == 1; }));
  settle();
  EXPECT_EQ(bar->Value(), 0);
  EXPECT_TRUE(values.empty());
  // Answering false lets the scroll bar handle it.
  bar->MouseDown = [&](int, int) { return false; };
  skelby::test::clickAt(down.first, down.second);
  EXPECT_TRUE(eventually([&] { return bar->Value() == 1; }));
}

TEST_F(ScrollBarTest, reports_the_mouse_going_in_and_out) {
  auto bar = vertical();
  std::vector<std::string> seen;
  bar->MouseEnter = [&] { seen.push_back("enter"); };
  bar->MouseExit = [&] { seen.push_back("exit"); };
  show();
  skelby::test::pointerTo(screenX(200), screenY(100));
  skelby::test::pointerTo(screenX(*bar, 7), screenY(*bar, 100));
  ASSERT_TRUE(eventually([&] { return seen.size() == 1; }));
  skelby::test::pointerTo(screenX(200), screenY(100));
  ASSERT_TRUE(eventually([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "exit"}));
}

}  // namespace
