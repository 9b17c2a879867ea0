// The drawn switch's geometry and its press, click and drag handling.
#include "controls/SwitchColors.h"
#include "controls/SwitchTracking.h"

#include <gtest/gtest.h>

#include <vector>

namespace controls {
namespace {

namespace geo = switch_geometry;

TEST(switch_geometry, track_is_centred_and_knob_rides_inside_it) {
  struct Case {
    double width, height;
    geo::Origin origin;
  };
  const Case cases[] = {
      {38, 22, {0, 0}},
      {60, 30, {11, 4}},
      {39, 23, {1, 1}},    // halves away from zero
      {37, 21, {-1, -1}},  // smaller than the track: centred all the same
      {0, 0, {-19, -11}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(geo::trackOrigin(c.width, c.height), c.origin) << c.width << "x" << c.height;
  }
  const geo::Origin o{11, 4};
  EXPECT_EQ(geo::track(o), (geo::Box{11, 4, 38, 22}));
  EXPECT_EQ(geo::knob(o, geo::kKnobOff), (geo::Box{12, 5, 20, 20}));
  EXPECT_EQ(geo::knob(o, geo::kKnobOn), (geo::Box{28, 5, 20, 20}));
  EXPECT_EQ(geo::knobShadow(o, geo::kKnobOn), (geo::Box{27, 5, 22, 21}));
  EXPECT_EQ(geo::knob(o, geo::kKnobOn).x + geo::kKnobSize + 1, geo::track(o).x + geo::kTrackWidth)
      << "the knob on stops one point short of the track's right end";
  // In the native view's bottom-left coordinates: 30 - (4 + 22) = 4.
  EXPECT_EQ(geo::focusRingMask(60, 30), (geo::Box{11, 4, 38, 22}));
  EXPECT_EQ(geo::focusRingMask(60, 40), (geo::Box{11, 9, 38, 22}));
  // The ring round the track stays inside the preferences window's 50 x 25
  // switch, whose track is 38 x 22 at 6, 2.
  EXPECT_EQ(geo::focusRing(o), (geo::Box{10, 3, 40, 24}));
  EXPECT_EQ(geo::focusRing(geo::trackOrigin(50, 25)), (geo::Box{5, 1, 40, 24}));
}

TEST(switch_colors, selection_is_the_accent_a_little_darker_and_opaque) {
  struct Case {
    crv::Color accent, expected;
  };
  const Case cases[] = {
      {crv::Color::rgb(0, 122, 255), crv::Color::rgb(0, 112, 235)},  // value 1 to 0.92
      {crv::Color::rgb(0, 122, 255, 100), crv::Color::rgb(0, 112, 235)},
      {crv::Color::rgb(128, 128, 128), crv::Color::rgb(108, 108, 108)},
      {crv::Color::rgb(10, 0, 0), crv::kBlack},  // value 0.04: no darker than black
  };
  for (const Case& c : cases) EXPECT_EQ(switch_colors::selection(c.accent), c.expected) << crv::toText(c.accent);
  EXPECT_EQ(switch_colors::track("NSAppearanceNameDarkAqua"), switch_colors::kTrackDark);
  EXPECT_EQ(switch_colors::track("NSAppearanceNameAqua"), switch_colors::kTrackLight);
  EXPECT_EQ(switch_colors::track(""), switch_colors::kTrackLight);
}

struct TrackingCase {
  const char* what;
  bool value;           // the switch's value at the press
  int pressX;
  std::vector<int> drags;
  SwitchTracking::Release release;
  bool valueAfter;
  double positionAfter;
  int repaints;
};

// A 38-point switch: the track starts at 0, so the knob's edge is its position.
TEST(switch_tracking, presses_clicks_and_drags) {
  const TrackingCase cases[] = {
      {"press and release is a click", false, 10, {}, SwitchTracking::Release::Click, false, 1, 0},
      {"5 points of movement is still a click", false, 10, {15, 5, 12}, SwitchTracking::Release::Click, false, 1, 0},
      {"the drag begins past 5 points; the knob follows from the next event", false, 10, {16, 20},
       SwitchTracking::Release::DragChangedValue, true, 11, 1},
      {"a drag back past the middle keeps the value", false, 10, {16, 26, 10},
       SwitchTracking::Release::DragKeptValue, false, 1, 2},
      {"the knob stops at its two ends", false, 10, {16, 500, -300}, SwitchTracking::Release::DragKeptValue,
       false, 1, 2},
      {"far right, far left and far right again", false, 10, {16, 500, -300, 600},
       SwitchTracking::Release::DragChangedValue, true, 17, 3},
      {"the middle itself reads off", false, 10, {16, 17}, SwitchTracking::Release::DragKeptValue, false, 8, 1},
      {"one past the middle reads on", false, 10, {16, 18}, SwitchTracking::Release::DragChangedValue, true, 9, 1},
      {"dragging an on switch left turns it off", true, 25, {19, 12}, SwitchTracking::Release::DragChangedValue,
       false, 4, 1},
      {"a drag that does not move the knob repaints nothing", true, 25, {31, 40},
       SwitchTracking::Release::DragKeptValue, true, 17, 0},
  };
  for (const TrackingCase& c : cases) {
    SwitchTracking tracking;
    SwitchTracking::Knob knob{c.value, geo::knobEnd(c.value)};
    tracking.press(c.pressX, knob.position, knob.value);
    int repaints = 0;
    for (int x : c.drags) repaints += tracking.drag(x, knob) ? 1 : 0;
    EXPECT_EQ(tracking.release(knob.value), c.release) << c.what;
    EXPECT_EQ(knob.value, c.valueAfter) << c.what;
    EXPECT_EQ(knob.position, c.positionAfter) << c.what;
    EXPECT_EQ(repaints, c.repaints) << c.what;
    EXPECT_EQ(tracking.phase(), SwitchTracking::Phase::Idle) << c.what;
  }
}

TEST(switch_tracking, the_grab_point_stays_under_the_pointer) {
  SwitchTracking tracking;
  SwitchTracking::Knob knob{false, 1};
  // Painted at 1.7 (a centred track on an odd width): the offset drops the fraction.
  tracking.press(10, 1.7, false);
  tracking.drag(20, knob);
  ASSERT_EQ(tracking.phase(), SwitchTracking::Phase::Dragging);
  tracking.drag(21, knob);
  EXPECT_EQ(knob.position, 13) << "21 - (10 - 1.7 truncated to 8)";
}

TEST(switch_tracking, nothing_happens_without_a_press) {
  SwitchTracking tracking;
  SwitchTracking::Knob knob;
  EXPECT_FALSE(tracking.drag(100, knob));
  EXPECT_EQ(knob.position, geo::kKnobOff);
  EXPECT_EQ(tracking.release(false), SwitchTracking::Release::None);
  // A release ends the press: the next release is not a second click.
  tracking.press(5, 1, false);
  EXPECT_EQ(tracking.release(false), SwitchTracking::Release::Click);
  EXPECT_EQ(tracking.release(false), SwitchTracking::Release::None);
}

}  // namespace
}  // namespace controls
