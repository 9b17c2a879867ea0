// Page panels show one panel of controls at a time; progress bars fill to
// their value; progress wheels turn.
#include "ControlWindow.h"

#include "corvane/Canvas.h"
#include "corvane/Exceptions.h"
#include "corvane/Graphics.h"
#include "corvane/PagePanel.h"
#include "corvane/ProgressBar.h"
#include "objc/Ref.h"
#include "objc/ns/Process.h"
#include "objc/ns/RunLoop.h"

namespace {

using corvane_test::ControlWindow;
using skelby::test::Pixel;

class ProgressAndPagesTest : public ControlWindow {
 protected:
  // Whether the control's pixels change within the deadline, as a turning
  // wheel's do.
  bool turns(const crv::Control& control) {
    const auto before = grab(control);
    return eventually([&] {
      const auto now = grab(control);
      for (int y = 0; y < control.Height(); ++y) {
        for (int x = 0; x < control.Width(); ++x) {
          if (!(now.at(now.left() + x, now.top() + y) == before.at(before.left() + x, before.top() + y))) return true;
        }
      }
      return false;
    });
  }
};

using skelby::test::isRed;

// Seconds until the loop would next wake in any of its common modes with
// nothing happening (an hour when nothing is due that soon).
double secondsToNextWake() {
  objc::AutoreleasePool pool;
  const double now = ns::Date::fromNow(0).timeIntervalSince1970();
  double soonest = 3600;
  for (const char* mode : ns::commonLoopModes()) {
    if (const id until = ns::RunLoop::current().limitDate(mode)) {
      soonest = std::min(soonest, ns::Date(until).timeIntervalSince1970() - now);
    }
  }
  return soonest;
}

TEST_F(ProgressAndPagesTest, a_page_panel_shows_the_controls_of_its_panel_only) {
  auto pages = window->add<crv::PagePanel>(base::IntRect{10, 10, 400, 280}, 4);
  auto onFirst = window->add<crv::Canvas>(base::IntRect{20, 20, 60, 60});
  auto onThird = window->add<crv::Canvas>(base::IntRect{100, 20, 60, 60});
  for (auto* canvas : {onFirst.get(), onThird.get()}) {
    canvas->Paint = [](crv::Graphics& g) {
      g.setDrawingColor(crv::Color::rgb(255, 0, 0));
      g.FillRectangle(0, 0, g.Width(), g.Height());
    };
  }
  onFirst->setParent(pages.get(), 0);
  onThird->setParent(pages.get(), 2);
  EXPECT_EQ(onThird->Bounds(), (base::IntRect{100, 20, 60, 60}));  // window points, as given
  EXPECT_THROW(onFirst->setParent(pages.get(), 4), crv::InvalidArgumentException);
  int changes = 0;
  pages->Change = [&] { ++changes; };
  show();
  auto redIn = [&](const crv::Canvas& c) { return grab(c).count(screenX(c, 0), screenY(c, 0), 60, 60, isRed); };
  EXPECT_EQ(redIn(*onFirst), 60 * 60);
  EXPECT_EQ(redIn(*onThird), 0);
  pages->setValue(2);
  settle();
  EXPECT_EQ(redIn(*onFirst), 0);
  EXPECT_EQ(redIn(*onThird), 60 * 60);
  pages->setValue(2);
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(pages->setValue(4), crv::OutOfBoundsException);
  EXPECT_EQ(pages->Value(), 2);
}

TEST_F(ProgressAndPagesTest, a_progress_bar_fills_to_its_value) {
  auto bar = window->add<crv::ProgressBar>(base::IntRect{20, 20, 300, 20});
  bar->setMaximum(100);
  bar->setValue(150);
  EXPECT_EQ(bar->Value(), 100);
  bar->setValue(-3);
  EXPECT_EQ(bar->Value(), 0);
  show();
  auto filled = [&] {
    const auto shot = grab(*bar);
    // The filled part starts at the left end, in the fill's colour.
    const Pixel fill = shot.at(shot.left() + 3, shot.top() + 10);
    int filledColumns = 0;
    for (int x = 2; x < 298; ++x) filledColumns += shot.at(shot.left() + x, shot.top() + 10) == fill ? 1 : 0;
    return filledColumns;
  };
  bar->setValue(20);
  settle();
  const int fifth = filled();
  EXPECT_LT(fifth, 100);
  bar->setValue(80);
  settle();
  const int most = filled();
  EXPECT_GT(most, fifth + 100);
  bar->setIndeterminate(true);
  EXPECT_TRUE(bar->Indeterminate());
}

TEST_F(ProgressAndPagesTest, a_progress_wheel_turns) {
  auto wheel = window->add<crv::ProgressWheel>(base::IntRect{20, 20, 32, 32});
  show();
  const auto before = grab(*wheel);
  bool changed = false;
  eventually([&] {
    const auto now = grab(*wheel);
    for (int y = 0; y < 32 && !changed; ++y) {
      for (int x = 0; x < 32 && !changed; ++x) {
        changed = !(now.at(now.left() + x, now.top() + y) == before.at(before.left() + x, before.top() + y));
      }
    }
    return changed;
  });
  EXPECT_TRUE(changed);
}

// An animation that nobody sees wakes nothing: a hidden wheel or
// indeterminate bar leaves no timer in the loop, and turns again once shown.
TEST_F(ProgressAndPagesTest, hidden_progress_indicators_keep_no_timer_and_turn_again_once_shown) {
  auto wheel = window->add<crv::ProgressWheel>(base::IntRect{20, 20, 32, 32});
  auto bar = window->add<crv::ProgressBar>(base::IntRect{20, 80, 300, 20});
  show();
  ASSERT_TRUE(turns(*wheel));
  bar->setIndeterminate(true);
  bar->setVisible(false);
  wheel->setVisible(false);
  settle();
  EXPECT_GT(secondsToNextWake(), 1);

  wheel->setVisible(true);
  EXPECT_TRUE(turns(*wheel));
  bar->setVisible(true);
  bar->setIndeterminate(false);
  wheel->setVisible(false);
  settle();
  EXPECT_GT(secondsToNextWake(), 1) << "a bar made determinate while shown stops its stripes";
}

}  // namespace
