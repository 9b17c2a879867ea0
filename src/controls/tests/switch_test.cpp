// The switch in a real window: the native form that this system offers
// (clicked and worked from the keyboard with real X input), and the drawn form that a system without the
// native class gets: its pixels, clicks, drags and keys through real input,
// and its drag state machine as a table with the knob's slide stepped by the
// scheduler's driven clock.
#include "ControlsWindow.h"
#include "FocusRingOnScreen.h"
#include "RunAlone.h"

#include "controls/SwitchColors.h"
#include "controls/TKSwitch.h"
#include "corvane/MainLoop.h"
#include "corvane/ManualClock.h"
#include "corvane/Picture.h"
#include "kit/NativeDrawingNames.h"
#include "kit/ValueConversionNames.h"
#include "objc/ns/Color.h"
#include "objc/ns/Switch.h"
#include "objc/ns/UserDefaults.h"
#include "objc/ns/Window.h"
#include "services/AnimatorEngine.h"
#include "services/TKAnimator.h"

#include <cmath>
#include <optional>
#include <utility>
#include <stdexcept>
#include <vector>

namespace controls {
namespace {

using controls_test::near;
using controls_test::pixelOf;
using skelby::test::Pixel;
namespace geo = switch_geometry;

// 60 by 30: the track starts 11 points in and 4 down.
constexpr base::IntRect kSwitchPlace{20, 20, 60, 30};
constexpr int kTrackLeft = 11, kTrackTop = 4;

class SwitchWindow : public controls_test::ControlsWindow {
 protected:
  std::shared_ptr<TKSwitch> addSwitch(const base::IntRect& place = kSwitchPlace) {
    auto control = window->add<TKSwitch>(place);
    control->Action = [this] { ++actions; };
    return control;
  }
  // The centre of the knob, in the switch's points.
  static int knobCentreX(double position) { return kTrackLeft + static_cast<int>(position) + 10; }
  static constexpr int kKnobCentreY = kTrackTop + 11;

  int actions = 0;
};

// ---- The native form --------------------------------------------------------

class NativeSwitch : public SwitchWindow {};

TEST_F(NativeSwitch, the_first_open_makes_the_native_subclass_and_each_switch_hosts_one) {
  // The first native open of the process is shared by every switch after it.
  if (TKSwitch::useNative()) return skelby::test::runCurrentTestAlone("the first native switch of the process");
  auto first = addSwitch();
  first->setValue(true);
  EXPECT_TRUE(first->value()) << "the first switch reads its stored value until it opens";
  EXPECT_FALSE(TKSwitch::useNative());
  first->open();
  ASSERT_TRUE(TKSwitch::useNative());
  Class subclass = objc::classNamed("TKSwitchv2");
  ASSERT_NE(subclass, Nil);
  EXPECT_EQ(class_getSuperclass(subclass), objc::classNamed("NSSwitch"));
  EXPECT_TRUE(class_respondsToSelector(subclass, objc::sel("action:")));

  const ns::Switch native(objc::objectOf(first->NSSwitchHandle));
  ASSERT_TRUE(native);
  EXPECT_TRUE(native.isKindOf("TKSwitchv2"));
  EXPECT_EQ(native.superview().get(), first->native());
  EXPECT_EQ(native.frame(), base::DoubleRect(0, 0, 60, 30));
  EXPECT_EQ(native.target(), native.get()) << "each native switch is its own target";
  EXPECT_EQ(native.action(), objc::sel("action:"));
  EXPECT_EQ(native.state(), 1UL) << "the stored value is carried into the native switch";
  EXPECT_TRUE(first->value());

  // Once the native form is in use, a switch that has not opened reads off.
  auto second = addSwitch({100, 20, 60, 30});
  second->setValue(true);
  EXPECT_FALSE(second->value());
  second->open();
  EXPECT_TRUE(second->value());
  EXPECT_NE(second->NSSwitchHandle, first->NSSwitchHandle);
  EXPECT_EQ(actions, 0) << "values set by code raise nothing";
}

TEST_F(NativeSwitch, a_click_raises_action_once_and_code_raises_none) {
  auto control = addSwitch();
  auto other = addSwitch({100, 20, 60, 30});
  int otherActions = 0;
  other->Action = [&] { ++otherActions; };
  control->open();
  other->open();
  show();
  clickOn(*control);
  EXPECT_TRUE(eventually([&] { return actions == 1; }));
  EXPECT_TRUE(control->value());
  settle();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(otherActions, 0) << "each native switch's action reaches its own control";

  control->setValue(false);
  control->setValue(false);
  EXPECT_FALSE(control->value());
  EXPECT_EQ(actions, 1);

  control->setEnabled(false);
  EXPECT_FALSE(ns::Switch(objc::objectOf(control->NSSwitchHandle)).isEnabled());
  clickOn(*control);
  settle();
  EXPECT_EQ(actions, 1) << "a disabled switch takes no clicks";
}

TEST_F(NativeSwitch, shows_on_and_off_differently) {
  auto control = addSwitch();
  control->open();
  show();
  drawn(*control);
  const auto off = grab(*control);
  control->setValue(true);
  ns::View(objc::objectOf(control->NSSwitchHandle)).setNeedsDisplay(true);
  drawn(*control);
  const auto on = grab(*control);
  int differing = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) differing += on.at(on.left() + x, on.top() + y) == off.at(off.left() + x, off.top() + y) ? 0 : 1;
  }
  EXPECT_GT(differing, 100);
}

TEST_F(NativeSwitch, actions_for_switches_that_are_gone_are_ignored) {
  auto control = addSwitch();
  control->open();
  const objc::Handle handle = control->NSSwitchHandle;
  const objc::Ref kept = objc::Ref::retain(objc::objectOf(handle));
  TKSwitch::handleAction(handle, 0, handle);
  EXPECT_EQ(actions, 1);
  window->removeControl(*control);
  control.reset();
  EXPECT_FALSE(TKSwitch::handleAction(handle, 0, handle));
  EXPECT_FALSE(TKSwitch::handleAction(12345, 0, 0));
  EXPECT_EQ(actions, 1);
}

// The native switch takes the keys while its switch allows focus: Tab
// reaches it, the space bar and Return flip it as a click does, and the
// focus ring goes round the track. One that refuses the keys is no tab stop
// and takes none from a click either.
TEST_F(NativeSwitch, takes_the_keys_where_space_and_return_flip_it_with_the_ring_round_the_track) {
  auto control = addSwitch();
  control->setAllowFocusRing(true);
  auto refusing = addSwitch({100, 20, 60, 30});
  refusing->setAllowFocus(false);
  control->open();
  refusing->open();
  show();
  // The ring's outer edge: the track (38 x 22 at 11, 4) a point larger.
  const skelby::test::ScreenRect ring{screenX(*control, 10), screenY(*control, 3), 40, 24};
  const auto ringShows = [&] { return skelby::test::focusRingAround(grab(*control), ring); };
  EXPECT_FALSE(ringShows());

  skelby::test::pressKeys("Tab");
  ASSERT_TRUE(eventually([&] { return control->HasFocus(); }));
  EXPECT_EQ(ns::Window(window->native()).firstResponder(), objc::objectOf(control->NSSwitchHandle))
      << "the keys go to the native switch";
  EXPECT_TRUE(eventually(ringShows));
  int expected = 0;
  for (const char* key : {"space", "Return"}) {
    const bool before = control->value();
    skelby::test::pressKeys(key);
    ++expected;
    EXPECT_TRUE(eventually([&] { return actions == expected; })) << key;
    EXPECT_NE(control->value(), before) << key;
  }
  EXPECT_TRUE(ringShows()) << "it keeps the keys";

  skelby::test::pressKeys("Tab");
  settle();
  EXPECT_TRUE(control->HasFocus()) << "the switch that refuses the keys is no tab stop";
  int refusingActions = 0;
  refusing->Action = [&] { ++refusingActions; };
  clickOn(*refusing);
  ASSERT_TRUE(eventually([&] { return refusingActions == 1; }));
  EXPECT_TRUE(control->HasFocus()) << "nor does a click give it the keys";
  EXPECT_NE(ns::Window(window->native()).firstResponder(), objc::objectOf(refusing->NSSwitchHandle));
  EXPECT_EQ(actions, expected);
}

// The native class changes its state at once; the knob drawn on it slides to
// the new end over 0.2 s, a frame at a time on the scheduler's clock, and the
// frames stop there. With the desktop's animations off it lands at once.
TEST_F(NativeSwitch, a_users_change_slides_the_knob_to_its_end_unless_animations_are_off) {
  auto control = addSwitch();
  control->open();
  show();
  drawn(*control);
  crv::ManualClock clock(crv::mainScheduler());
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  constexpr const char* kAnimationsOff = "animationDisabledForThisApplication";
  // Later cases of the process start with the desktop's setting, whatever fails here.
  struct AnimationsSettingRemoved {
    ~AnimationsSettingRemoved() { ns::UserDefaults::standard().removeObject(kAnimationsOff); }
  } removed;
  const struct {
    const char* what;
    bool animationsOff;
  } cases[] = {{"a real click, animations on", false}, {"a real click, the desktop's animations off", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    defaults.setBool(c.animationsOff, kAnimationsOff);
    const bool before = control->value();
    const int actionsBefore = actions;
    clickOn(*control);
    ASSERT_TRUE(eventually([&] { return actions == actionsBefore + 1; }));
    ASSERT_NE(control->value(), before);
    const double from = geo::knobEnd(before), to = geo::knobEnd(!before);
    clock.advance(100);
    const double midway = control->knobPosition();
    if (c.animationsOff) {
      EXPECT_EQ(midway, to) << "at its end at once";
    } else {
      EXPECT_GT(std::abs(midway - from), 4) << midway;
      EXPECT_GT(std::abs(midway - to), 4) << midway;
      // The knob as drawn: white 8 points left and right of its centre,
      // which the knob at neither end covers both of.
      const Pixel white = pixelOf(switch_colors::kKnobEnabled);
      for (const int side : {-8, 8}) {
        EXPECT_TRUE(near(pixelOnceItIs(*control, knobCentreX(midway) + side, kKnobCentreY, white, 8), white, 8))
            << "the knob is drawn mid-way, " << side << " points from its centre";
      }
    }
    clock.advance(150);
    EXPECT_EQ(control->knobPosition(), to);
    EXPECT_FALSE(services::TKAnimator::engine().timerExists()) << "no frames after the slide";
  }
}

// ---- The drawn form ---------------------------------------------------------

// A system without the native switch class: every switch draws itself.
class DrawnSwitch : public SwitchWindow {
 protected:
  // On such a system no switch ever took the native form, whatever an earlier
  // case of the process opened (the choice is shared by every switch).
  void SetUp() override {
    drawnForm_.emplace();
    SwitchWindow::SetUp();
  }
  void TearDown() override {
    SwitchWindow::TearDown();
    drawnForm_.reset();
  }

 private:
  std::optional<TKSwitch::DrawnFormScope> drawnForm_;

 protected:

  std::shared_ptr<TKSwitch> openSwitch() {
    auto control = addSwitch();
    control->open();
    EXPECT_FALSE(TKSwitch::useNative());
    EXPECT_EQ(control->NSSwitchHandle, 0U);
    return control;
  }

  // The track's colour over the window's background.
  Pixel trackOverBackground() const { return overBackground(switch_colors::kTrackLight, window->BackgroundColor()); }
  // An on switch's grey fill where the accent does not show, over the track.
  Pixel onInactiveOverTrack() const {
    const Pixel track = trackOverBackground();
    return overBackground(switch_colors::kOnInactive, crv::Color::rgb(track.red, track.green, track.blue));
  }
  static Pixel overBackground(crv::Color top, crv::Color back) {
    auto mix = [&](std::uint8_t t, std::uint8_t b) {
      return static_cast<std::uint8_t>(t * top.opacity() + b * (1 - top.opacity()) + 0.5);
    };
    return {mix(top.red, back.red), mix(top.green, back.green), mix(top.blue, back.blue)};
  }
};

TEST_F(DrawnSwitch, draws_on_in_the_selection_colour_while_active_and_enabled_and_in_grey_otherwise) {
  auto control = openSwitch();
  EXPECT_EQ(TKSwitch::selectionColor(),
            Pelkit::corvaneColorFromNSColor(ns::Color::alternateSelectedControlColor().get()))
      << "before 10.14 the selection colour is the alternate selected-control colour";
  show();
  const Pixel knob = pixelOf(switch_colors::kKnobEnabled);
  const Pixel track = trackOverBackground();
  const Pixel selection = pixelOf(TKSwitch::selectionColor());
  ASSERT_NE(selection, track);

  // Off: the knob on the left, the bare track on the right.
  EXPECT_EQ(pixelOnceItIs(*control, knobCentreX(geo::kKnobOff), kKnobCentreY, knob), knob);
  EXPECT_TRUE(near(pixelAt(*control, kTrackLeft + 32, kKnobCentreY), track, 1));

  // On, in the active window: the knob on the right over the selection colour.
  control->TKSwitch::setValue(true);
  EXPECT_EQ(pixelOnceItIs(*control, knobCentreX(geo::kKnobOn), kKnobCentreY, knob), knob);
  EXPECT_EQ(pixelOnceItIs(*control, kTrackLeft + 5, kKnobCentreY, selection), selection);

  // Disabled: no selection colour but a grey that the white knob stands out
  // from, a half-transparent knob.
  const Pixel onInactive = onInactiveOverTrack();
  control->setEnabled(false);
  EXPECT_TRUE(near(pixelOnceItIs(*control, kTrackLeft + 5, kKnobCentreY, onInactive, 1), onInactive, 1));
  EXPECT_NE(pixelAt(*control, knobCentreX(geo::kKnobOn), kKnobCentreY), knob);

  // Enabled in an inactive window: no selection colour either.
  control->setEnabled(true);
  EXPECT_EQ(pixelOnceItIs(*control, kTrackLeft + 5, kKnobCentreY, selection), selection);
  auto other =
      crv::makeWindow<crv::Window>(crv::Window::Options{crv::Window::Kind::Document, {700, 150, 200, 100}, "Other"});
  other->Show();
  ASSERT_TRUE(eventually([&] { return !ns::Window(window->native()).isKeyWindow(); }));
  control->Invalidate();
  EXPECT_TRUE(near(pixelOnceItIs(*control, kTrackLeft + 5, kKnobCentreY, onInactive, 1), onInactive, 1));
  EXPECT_EQ(pixelAt(*control, knobCentreX(geo::kKnobOn), kKnobCentreY), knob) << "the white knob over the grey";
  // Off in the inactive window: the knob and the bare track, apart.
  control->TKSwitch::setValue(false);
  EXPECT_TRUE(near(pixelOnceItIs(*control, kTrackLeft + 32, kKnobCentreY, track, 1), track, 1));
  other->Close();
}

// One row: a press at `pressX` on a switch that is `on`, horizontal moves to
// each of `drags`, the release; then 250 ms of the driven clock.
struct DragCase {
  const char* what;
  bool on;
  int pressX;
  std::vector<int> drags;
  int actions;              // raised by the release
  bool value;               // after the release
  double knobAtRelease;     // before the knob settles
  bool slides;              // whether the knob moves on its way to the end
};

TEST_F(DrawnSwitch, drag_state_machine_with_the_knob_settling_on_the_driven_clock) {
  auto control = openSwitch();
  show();
  crv::ManualClock clock(crv::mainScheduler());
  const int offX = knobCentreX(geo::kKnobOff), onX = knobCentreX(geo::kKnobOn);
  // A press 10 points right of the knob's edge: the knob follows at x - 10.
  const DragCase cases[] = {
      // A click slides the knob in from the other end.
      {"a press and release is a click", false, offX, {}, 1, true, geo::kKnobOn, true},
      {"5 points of movement is still a click", true, onX, {onX - 5, onX + 5}, 1, false, geo::kKnobOff, true},
      {"a drag past the middle raises Action once, at the release", false, offX, {offX + 6, offX + 1}, 1, true, 13,
       true},
      {"a drag over and back raises nothing", false, offX, {offX + 6, offX + 14, offX - 10}, 0, false, 2, true},
      {"the knob stops at its ends", true, onX, {onX - 6, -400}, 1, false, geo::kKnobOff, false},
      {"to the far end and back across raises once", true, onX, {onX - 6, offX, onX + 90, offX - 7}, 1, false, 5,
       true},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    control->setValue(c.on);
    clock.advance(250);
    ASSERT_EQ(control->knobPosition(), geo::knobEnd(c.on));
    control->Invalidate();
    drawn(*control);  // the knob's painted place is where presses grab it
    actions = 0;

    ASSERT_TRUE(control->MouseDown(c.pressX, kKnobCentreY));
    for (int x : c.drags) control->MouseDrag(x, kKnobCentreY + 40);  // height plays no part
    control->MouseUp(c.drags.empty() ? c.pressX : c.drags.back(), kKnobCentreY);
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(control->value(), c.value);
    clock.advance(0);
    EXPECT_EQ(control->knobPosition(), c.knobAtRelease) << "before the slide's first frame";
    // The knob then slides to the value's end at 60 frames a second.
    EXPECT_EQ(services::TKAnimator::globalFramesPerSecond(), 60);
    clock.advance(15);
    EXPECT_EQ(control->knobPosition(), c.knobAtRelease);
    clock.advance(1);
    if (c.slides) {
      EXPECT_NE(control->knobPosition(), c.knobAtRelease) << "the first frame comes after 16 ms";
    }
    clock.advance(250);
    EXPECT_EQ(control->knobPosition(), geo::knobEnd(c.value)) << "settled at the value's end";
    EXPECT_EQ(actions, c.actions) << "settling raises nothing";
  }
}

// The knob does not stay where a drag let go of it.
TEST_F(DrawnSwitch, after_a_drag_the_knob_settles_at_the_end_of_its_value) {
  auto control = openSwitch();
  show();
  crv::ManualClock clock(crv::mainScheduler());
  drawn(*control);
  const int x = knobCentreX(geo::kKnobOff);
  ASSERT_TRUE(control->MouseDown(x, kKnobCentreY));
  control->MouseDrag(x + 6, kKnobCentreY);
  control->MouseDrag(x + 1, kKnobCentreY);  // past the middle, short of the end
  control->MouseUp(x + 1, kKnobCentreY);
  ASSERT_TRUE(control->value());
  ASSERT_LT(control->knobPosition(), geo::kKnobOn);
  clock.advance(1000);
  EXPECT_EQ(control->knobPosition(), geo::kKnobOn);
  EXPECT_EQ(pixelOnceItIs(*control, knobCentreX(geo::kKnobOn), kKnobCentreY, pixelOf(switch_colors::kKnobEnabled)),
            pixelOf(switch_colors::kKnobEnabled));
}

TEST_F(DrawnSwitch, real_clicks_drags_the_space_bar_and_return) {
  auto control = openSwitch();
  show();
  const int y = screenY(*control, kKnobCentreY);
  skelby::test::clickAt(screenX(*control, knobCentreX(geo::kKnobOff)), y);
  ASSERT_TRUE(eventually([&] { return actions == 1; }));
  EXPECT_TRUE(control->value());
  EXPECT_TRUE(eventually([&] { return control->knobPosition() == geo::kKnobOn; })) << "slid to its end";

  // A real drag from the knob to the left end.
  const int from = screenX(*control, knobCentreX(geo::kKnobOn));
  skelby::test::pointerTo(from, y);
  skelby::test::buttonDown();
  for (int step = 1; step <= 4; ++step) skelby::test::pointerTo(from - 5 * step, y);
  EXPECT_TRUE(eventually([&] { return !control->value(); })) << "the value follows the knob during the drag";
  EXPECT_EQ(actions, 1) << "no Action before the release";
  skelby::test::buttonUp();
  EXPECT_TRUE(eventually([&] { return actions == 2; }));
  EXPECT_TRUE(eventually([&] { return control->knobPosition() == geo::kKnobOff; }));

  // The click gave the switch the keyboard: the space bar toggles, other keys pass.
  skelby::test::pressKeys("space");
  EXPECT_TRUE(eventually([&] { return actions == 3; }));
  EXPECT_TRUE(control->value());
  EXPECT_FALSE(control->KeyDown("a"));
  EXPECT_TRUE(control->KeyDown(" "));
  EXPECT_FALSE(control->value());
  EXPECT_TRUE(control->KeyDown("\r")) << "Return flips it too";
  EXPECT_TRUE(control->value());
  EXPECT_EQ(actions, 5);
}

TEST_F(DrawnSwitch, with_the_keys_it_shows_the_focus_ring_round_its_track) {
  auto control = openSwitch();
  control->setAllowFocusRing(true);
  show();
  const skelby::test::ScreenRect ring{screenX(*control, 10), screenY(*control, 3), 40, 24};
  const auto ringShows = [&] { return skelby::test::focusRingAround(grab(*control), ring); };
  drawn(*control);
  EXPECT_FALSE(ringShows());
  control->SetFocus();
  ASSERT_TRUE(control->HasFocus());
  EXPECT_TRUE(eventually(ringShows));
  control->setAllowFocusRing(false);
  EXPECT_TRUE(eventually([&] { return !ringShows(); })) << "not where the owner refuses it";
}

TEST_F(DrawnSwitch, an_unchanged_value_raises_nothing_and_without_animations_the_knob_lands_at_once) {
  auto control = openSwitch();
  crv::ManualClock clock(crv::mainScheduler());
  control->setValue(false);
  EXPECT_EQ(actions, 0);
  EXPECT_FALSE(services::TKAnimator::engine().timerExists()) << "no slide started";

  services::TKAnimator::setDisableAnimations(true);
  control->setValue(true);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(control->knobPosition(), geo::kKnobOn) << "at once, without the clock";
  services::TKAnimator::setDisableAnimations(false);

  // A failing Action handler reaches the caller; the value is set already.
  control->Action = [] { throw std::runtime_error("owner failed"); };
  EXPECT_THROW(control->setValue(false), std::runtime_error);
  EXPECT_FALSE(control->value());
}

// The keyboard focus ring follows the track: its mask is the track's
// rounded outline, in the view's bottom-left coordinates.
TEST_F(DrawnSwitch, focus_ring_mask_is_the_track_outline) {
  auto control = openSwitch();
  crv::Picture picture(60, 30);
  ASSERT_TRUE(Pelkit::beginNSDrawing(picture.graphics(), bridge::DrawingOrigin::BottomLeft));
  ns::Color::black().set();
  EXPECT_TRUE(control->drawFocusRingMask(control->Handle()));
  Pelkit::endNSDrawing(picture.graphics());
  auto inked = [&](int x, int y) { return picture.pixel(x, y).alpha < 128; };
  EXPECT_TRUE(inked(kTrackLeft + 19, kTrackTop + 11)) << "the middle of the track";
  EXPECT_TRUE(inked(kTrackLeft + 1, kTrackTop + 11)) << "its left end";
  EXPECT_FALSE(inked(kTrackLeft, kTrackTop)) << "rounded corners";
  EXPECT_FALSE(inked(kTrackLeft - 2, kTrackTop + 11));
  EXPECT_FALSE(inked(kTrackLeft + 40, kTrackTop + 11));
  EXPECT_FALSE(control->disableBoundsClipping(control->Handle()));
}

}  // namespace
}  // namespace controls
