// The gallery's scrolling on plain values: the content height and the scroll
// bar's range, the scroll position before and after the first pass, wheel
// lines, and the touchpad gesture as scripts of event records: the rubber
// band, the end of the gesture and the snap back.
#include "FlexFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace controls::test {
namespace {

// A gallery whose content area is 400 high and whose content is `height`.
void laidOut(FlexFixture& g, int height) {
  g.clip = {0, 0, 300, 400};
  g.add("content", 300, height);
  g.core.updateLayoutInternal(LayoutPass::Plain);
  g.log.clear();
}

TEST(flex_scrolling, content_height_sets_the_scroll_range) {
  FlexFixture g;
  laidOut(g, 1000);
  EXPECT_EQ(g.maximum, 600);
  EXPECT_EQ(g.pageStep, 400);

  g.core.setScrollPosition(500);
  g.core.setContentHeight(300);
  EXPECT_EQ(g.maximum, 0);
  EXPECT_EQ(g.core.mscrollPosition, 0);

  // Before the first pass the values are only stored.
  FlexFixture fresh;
  fresh.core.setContentHeight(1000);
  fresh.core.setScrollPosition(250);
  EXPECT_EQ(fresh.maximum, 100);
  EXPECT_EQ(fresh.core.mscrollPosition, 250);
  EXPECT_EQ(fresh.document, base::IntRect(21, 21, 243, 100));
  EXPECT_TRUE(fresh.log.empty());
}

// A new height of the clip view (the gallery resized) refits the range and
// the page to the clip view as it is now, before the next pass; a value
// beyond the new range comes back to its end.
TEST(flex_scrolling, a_resize_refits_the_range_to_the_new_height) {
  struct Case {
    int clipHeight;
    std::int64_t maximum, value;
  };
  // Content 1000, the area 30 less than the clip view (padding and insets).
  const Case cases[] = {{500, 530, 530}, {300, 730, 530}, {1200, 0, 0}, {400, 630, 0}};
  FlexFixture g;
  g.core.contentPadding = {10, 10, 10, 10};
  g.core.insets = {5, 0, 5, 0};
  laidOut(g, 1000);  // an area of 370
  ASSERT_EQ(g.maximum, 630);
  g.setScrollBarValue(630);
  for (const Case& c : cases) {
    g.clip.size.height = c.clipHeight;
    g.core.refitScrollBar();
    EXPECT_EQ(g.maximum, c.maximum) << c.clipHeight;
    EXPECT_EQ(g.pageStep, c.clipHeight) << c.clipHeight;
    EXPECT_EQ(g.value, c.value) << c.clipHeight;
    EXPECT_EQ(g.core.mscrollPosition, c.value) << c.clipHeight;
  }
}

TEST(flex_scrolling, scroll_bar_moves_the_content_unless_held_back) {
  FlexFixture g;
  laidOut(g, 1000);
  g.setScrollBarValue(120);
  EXPECT_EQ(g.core.mscrollPosition, 120);
  EXPECT_EQ(g.document.y(), -120);
  EXPECT_EQ(g.log, std::vector<std::string>{"scrollchanged"});

  g.core.updating = true;  // a gesture under way
  g.setScrollBarValue(300);
  EXPECT_EQ(g.core.mscrollPosition, 120);
  EXPECT_EQ(g.document.y(), -120);
}

TEST(flex_scrolling, wheel_lines_scroll_by_the_line_step) {
  struct Case {
    const char* what;
    std::int64_t lineStep;
    ScrollEventRecord event;
    std::int64_t start, value;
  };
  const Case cases[] = {
      {"one line down at step 20", 20, {.deltaY = -1}, 100, 120},
      {"three lines up", 20, {.deltaY = 3}, 100, 40},
      {"kept at the top", 20, {.deltaY = 10}, 100, 0},
      {"precise mouse deltas are points", 20, {.deltaY = -7.9, .precise = true}, 100, 107},
  };
  for (const Case& c : cases) {
    FlexFixture g;
    laidOut(g, 1000);
    g.lineStep = c.lineStep;
    g.setScrollBarValue(c.start);
    EXPECT_TRUE(g.core.handleMouseWheel(c.event)) << c.what;
    EXPECT_EQ(g.value, c.value) << c.what;
    EXPECT_EQ(g.core.mscrollPosition, c.value) << c.what;
  }
}

// Touchpad records.
ScrollEventRecord pad(ScrollPhase phase, double dy = 0, ScrollPhase momentum = ScrollPhase::none) {
  return {.deltaY = dy, .precise = true, .subtype = kTouchpadScrollSubtype, .phase = phase, .momentumPhase = momentum};
}
ScrollEventRecord momentum(ScrollPhase phase, double dy = 0) { return pad(ScrollPhase::none, dy, phase); }

TEST(flex_scrolling, rubber_band_resists_beyond_the_top) {
  // At the top (scroll bar at 0, position P <= 0) a step dy upwards moves the
  // position to P - (1 - Int(|P - dy|) / 150) * dy.
  struct Case {
    double position, dy, expected;
  };
  const Case cases[] = {
      {0, 30, 0 - (1 - 30.0 / 150) * 30},
      {-40, 25, -40 - (1 - 65.0 / 150) * 25},
      {-100, 49.5, -100 - (1 - 149.0 / 150) * 49.5},
      {-100, 50, -100},  // 150 points out: no further
      {-140, 30, -140},
  };
  for (const Case& c : cases) {
    FlexFixture g;
    laidOut(g, 1000);
    g.core.handleMouseWheel(pad(ScrollPhase::began));
    g.core.mscrollPosition = c.position;
    g.core.handleMouseWheel(pad(ScrollPhase::changed, c.dy));
    EXPECT_DOUBLE_EQ(g.core.mscrollPosition, c.expected) << c.position << " by " << c.dy;
    EXPECT_EQ(g.value, 0);
  }
}

// One step of a gesture script and what must hold after it.
struct Step {
  ScrollEventRecord event;
  double position;  // the scroll position after it
  bool active;      // a gesture is under way (updating, thief shown)
  bool followed = false;  // another scroll event arrives within a sixtieth
};

struct Script {
  const char* what;
  double start;
  std::vector<Step> steps;
  bool snapsBack;
};

TEST(flex_scrolling, touchpad_gestures_as_event_scripts) {
  const Script scripts[] = {
      {"within the range the content follows the fingers",
       100,
       {{pad(ScrollPhase::began), 100, true},
        {pad(ScrollPhase::changed, -30), 130, true},
        {pad(ScrollPhase::changed, 10), 120, true},
        {pad(ScrollPhase::ended), 120, false}},
       false},
      {"lifting beyond the top with no momentum snaps back",
       0,
       {{pad(ScrollPhase::began), 0, true},
        {pad(ScrollPhase::changed, 30), -24, true},
        {pad(ScrollPhase::ended), 0, false}},
       true},
      {"beyond the bottom too",
       600,
       {{pad(ScrollPhase::began), 600, true},
        {pad(ScrollPhase::changed, -15), 600 + (1 - 15.0 / 150) * 15, true},
        {pad(ScrollPhase::ended), 600, false}},
       true},
      {"momentum follows the lift: the gesture goes on",
       100,
       {{pad(ScrollPhase::began), 100, true},
        {pad(ScrollPhase::changed, -20), 120, true},
        {pad(ScrollPhase::ended), 120, true, true},
        {momentum(ScrollPhase::began, -5), 120, true},
        {momentum(ScrollPhase::changed, -10), 140, true},
        {momentum(ScrollPhase::ended), 140, false}},
       false},
      {"momentum that begins out of range ends the gesture at once",
       0,
       {{pad(ScrollPhase::began), 0, true},
        {pad(ScrollPhase::changed, 15), 0 - (1 - 15.0 / 150) * 15, true},
        {pad(ScrollPhase::ended), 0 - (1 - 15.0 / 150) * 15, true, true},
        {momentum(ScrollPhase::began, 5), 0, false}},
       true},
      {"momentum without an active gesture moves nothing",
       100,
       {{momentum(ScrollPhase::changed, -10), 100, false}},
       false},
      {"a cancelled gesture ends as a lift",
       100,
       {{pad(ScrollPhase::began), 100, true}, {pad(ScrollPhase::cancelled), 100, false}},
       false},
  };
  for (const Script& s : scripts) {
    FlexFixture g;
    laidOut(g, 1000);
    g.setScrollBarValue(static_cast<std::int64_t>(s.start));
    g.core.setScrollPosition(s.start);
    g.log.clear();
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
      const Step& step = s.steps[i];
      g.eventFollows = step.followed;
      EXPECT_TRUE(g.core.handleMouseWheel(step.event));
      EXPECT_DOUBLE_EQ(g.core.mscrollPosition, step.position) << s.what << ", step " << i;
      EXPECT_EQ(g.core.updating, step.active) << s.what << ", step " << i;
      EXPECT_EQ(g.thiefVisible, step.active) << s.what << ", step " << i;
    }
    EXPECT_EQ(std::count(g.log.begin(), g.log.end(), "snapBack"), s.snapsBack ? 1 : 0) << s.what;
  }
}

TEST(flex_scrolling, dragging_the_scroll_bar_during_a_gesture_leaves_the_content) {
  FlexFixture g;
  laidOut(g, 1000);
  g.core.handleMouseWheel(pad(ScrollPhase::began));
  g.setScrollBarValue(250);
  EXPECT_EQ(g.core.mscrollPosition, 0);
  EXPECT_EQ(g.document.y(), 0);
}

}  // namespace
}  // namespace controls::test
