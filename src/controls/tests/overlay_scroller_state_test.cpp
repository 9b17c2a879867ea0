// The overlay scroll bar's style flags and its fade timer, driven through
// the scheduler's manual clock: each case is a script of what happens to the
// bar and when, and the opacity changes it must cause, with their times.
#include "controls/OverlayScrollerState.h"
#include "corvane/ManualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controls {
namespace {

using AppKit::NSScrollerStyleValue;

TEST(scroller_style, flags_of_each_style) {
  // Each case pairs a style and the system's preference with the flags held before, and the flags
  // expected after.
  struct Case {
    const char* what;
    NSScrollerStyleValue style;
    bool systemPrefersOverlay;
    ScrollerFlags previous;
    ScrollerFlags expected;
  };
  // Flags as built here: overlay sets the first, legacy the second, and the style without a track
  // neither.
  const ScrollerFlags overlay{true, false}, legacy{false, true}, bare{false, false};
  // Explicit styles ignore the system's preference, followSystem takes it, and a value outside the
  // enumeration returns the previous flags unchanged, whatever they were.
  const Case cases[] = {
      {"legacy", NSScrollerStyleValue::legacy, true, overlay, legacy},
      {"overlay", NSScrollerStyleValue::overlay, false, legacy, overlay},
      {"legacy without track", NSScrollerStyleValue::legacyWithoutTrack, true, overlay, bare},
      {"system prefers overlay", NSScrollerStyleValue::followSystem, true, legacy, overlay},
      {"system prefers legacy", NSScrollerStyleValue::followSystem, false, overlay, legacy},
      {"unknown style keeps overlay flags", NSScrollerStyleValue{7}, false, overlay, overlay},
      {"unknown style keeps bare flags", NSScrollerStyleValue{-1}, true, bare, bare},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrollerFlagsFor(c.style, c.systemPrefersOverlay, c.previous), c.expected) << c.what;
  }
}

// Each scheduler is built on this shared clock; the times in the scripts come from a ManualClock
// attached to that scheduler.
const crv::SteadyClock steadyClock;

// A scroll bar as the state machine sees it, recording what it is told.
class ScriptedBar {
 public:
  // state_ is declared last, so the clock and every value its surface reads are initialised before
  // it is built.
  explicit ScriptedBar(crv::Scheduler& scheduler) : clock_(scheduler), state_(scheduler, surface()) {}

  // Wait advances the manual clock by its value in milliseconds; Press, Release, Maximum and
  // Visible change only what the surface reports, and the other ops call the state machine.
  enum class Op { Show, Hide, Flash, Changed, Style, Wait, Press, Release, Maximum, Visible, Close };
  struct Step {
    Op op;
    std::int64_t value = 0;
  };

  void run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      switch (s.op) {
        case Op::Show: state_.show(); break;
        case Op::Hide: state_.hide(); break;
        case Op::Flash: state_.flash(); break;
        case Op::Changed: state_.positionChanged(); break;
        case Op::Style: state_.setStyle(NSScrollerStyleValue{s.value}); break;
        case Op::Wait: clock_.advance(s.value); break;
        case Op::Press: buttonDown_ = true; break;
        case Op::Release: buttonDown_ = false; break;
        case Op::Maximum: maximum_ = s.value; break;
        case Op::Visible: visible_ = s.value != 0; break;
        case Op::Close: state_.close(); break;
      }
    }
  }

  // Assigns the style and lets its flash run out; the log then starts empty
  // and its times count from here.
  void prepare(NSScrollerStyleValue style) {
    state_.setStyle(style);
    // Sixty seconds is far past the two-second countdown, so the flash from the assignment has
    // faded before the log is cleared.
    clock_.advance(60000);
    log.clear();
    origin_ = clock_.nowMs();
  }

  std::vector<std::string> log;
  bool prefersOverlay = true;
  OverlayScrollerState& state() { return state_; }

 private:
  OverlayScrollerState::Surface surface() {
    return {
        .visible = [this] { return visible_; },
        .maximum = [this] { return maximum_; },
        .mouseButtonDown = [this] { return buttonDown_; },
        .systemPrefersOverlay = [this] { return prefersOverlay; },
        .makeOpaque = [this] { note("opaque"); },
        .fadeOut = [this] { note("fade"); },
        .styleChanged = [this] { note("styleChanged"); },
        .redraw = [this] { note("redraw"); },
    };
  }
  void note(const char* what) {
    // Times count in milliseconds from the origin that prepare sets, so "fade@2000" is two seconds
    // after it.
    log.push_back(std::string(what) + "@" + std::to_string(clock_.nowMs() - origin_));
  }

  crv::ManualClock clock_;
  std::int64_t origin_ = 0;
  bool visible_ = true;
  std::int64_t maximum_ = 100;
  bool buttonDown_ = false;
  OverlayScrollerState state_;
};

using Op = ScriptedBar::Op;

struct FadeCase {
  const char* name;
  std::int64_t style;  // assigned before the script, its log left out
  std::vector<ScriptedBar::Step> script;
  std::vector<std::string> expected;
  // Lets gtest print a parameter as its name.
  friend void PrintTo(const FadeCase& c, std::ostream* out) { *out << c.name; }
};

class scroller_fade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(scroller_fade, opacity_follows_the_script) {
  crv::Scheduler scheduler{steadyClock};
  ScriptedBar bar(scheduler);
  bar.prepare(NSScrollerStyleValue{GetParam().style});
  bar.run(GetParam().script);
  EXPECT_EQ(bar.log, GetParam().expected);
  EXPECT_FALSE(bar.state().fadePending()) << "the script ends with no countdown left";
}

// Raw values for the style field; by the case names, bare is legacy without a track and system
// follows the system.
const std::int64_t overlay = 1, legacy = 0, bare = 2, system = 3;

// Worked times: hides at 0, 1500 and 3000 share one countdown, fading at 3000 + 2000 = 5000; a
// button held from 1000 to 5500 pushes the fade due at 2000 on to 4000 and 6000, where it fires
// once released; a change at 100 flashes and fades at 2100. A maximum of 0 or below neither shows
// nor flashes, though a hide still fades.
INSTANTIATE_TEST_SUITE_P(
    scripts, scroller_fade,
    ::testing::Values(
        FadeCase{"hide_fades_two_seconds_later", overlay, {{Op::Hide}, {Op::Wait, 1999}, {Op::Wait, 1}},
                 {"fade@2000"}},
        FadeCase{"each_hide_restarts_the_one_countdown",
                 overlay,
                 {{Op::Hide}, {Op::Wait, 1500}, {Op::Hide}, {Op::Wait, 1500}, {Op::Hide}, {Op::Wait, 10000}},
                 {"fade@5000"}},
        FadeCase{"pointer_entering_does_not_stop_the_countdown",
                 overlay,
                 {{Op::Hide}, {Op::Wait, 500}, {Op::Show}, {Op::Wait, 5000}},
                 {"opaque@500", "fade@2000"}},
        FadeCase{"held_button_postpones_in_two_second_steps",
                 overlay,
                 {{Op::Hide}, {Op::Wait, 1000}, {Op::Press}, {Op::Wait, 4500}, {Op::Release}, {Op::Wait, 5000}},
                 {"fade@6000"}},
        FadeCase{"flash_is_opaque_now_and_fades_later", overlay, {{Op::Flash}, {Op::Wait, 3000}},
                 {"opaque@0", "fade@2000"}},
        FadeCase{"value_change_flashes", overlay, {{Op::Wait, 100}, {Op::Changed}, {Op::Wait, 3000}},
                 {"opaque@100", "fade@2100"}},
        FadeCase{"empty_range_neither_shows_nor_flashes",
                 overlay,
                 {{Op::Maximum, 0}, {Op::Show}, {Op::Changed}, {Op::Wait, 5000}},
                 {}},
        FadeCase{"negative_range_neither_shows_nor_flashes",
                 overlay,
                 {{Op::Maximum, -3}, {Op::Show}, {Op::Changed}, {Op::Wait, 5000}},
                 {}},
        FadeCase{"hide_of_an_empty_range_still_fades", overlay, {{Op::Maximum, 0}, {Op::Hide}, {Op::Wait, 2000}},
                 {"fade@2000"}},
        FadeCase{"legacy_never_fades", legacy, {{Op::Flash}, {Op::Hide}, {Op::Wait, 5000}}, {"opaque@0"}},
        FadeCase{"legacy_without_track_never_fades", bare, {{Op::Flash}, {Op::Wait, 5000}}, {"opaque@0"}},
        FadeCase{"hidden_bar_neither_shows_nor_counts_down",
                 overlay,
                 {{Op::Visible, 0}, {Op::Flash}, {Op::Wait, 5000}},
                 {}},
        FadeCase{"bar_hidden_during_the_countdown_does_not_fade",
                 overlay,
                 {{Op::Hide}, {Op::Wait, 1000}, {Op::Visible, 0}, {Op::Wait, 5000}},
                 {}},
        FadeCase{"close_ends_the_countdown", overlay, {{Op::Hide}, {Op::Wait, 1000}, {Op::Close}, {Op::Wait, 5000}},
                 {}},
        FadeCase{"switching_to_legacy_after_the_fade_brings_it_back",
                 overlay,
                 {{Op::Hide}, {Op::Wait, 2000}, {Op::Style, legacy}, {Op::Wait, 5000}},
                 {"fade@2000", "styleChanged@2000", "redraw@2000", "opaque@2000"}},
        FadeCase{"switching_to_legacy_during_the_countdown_stops_the_fade",
                 overlay,
                 {{Op::Hide}, {Op::Wait, 1000}, {Op::Style, legacy}, {Op::Wait, 5000}},
                 {"styleChanged@1000", "redraw@1000", "opaque@1000"}},
        FadeCase{"style_assignment_flashes_after_telling_the_owner",
                 legacy,
                 {{Op::Style, overlay}, {Op::Wait, 3000}},
                 {"styleChanged@0", "redraw@0", "opaque@0", "fade@2000"}},
        FadeCase{"unknown_style_keeps_fading_like_the_one_before",
                 overlay,
                 {{Op::Style, 9}, {Op::Wait, 3000}},
                 {"styleChanged@0", "redraw@0", "opaque@0", "fade@2000"}},
        FadeCase{"following_a_system_that_prefers_overlay_fades", system, {{Op::Hide}, {Op::Wait, 2000}},
                 {"fade@2000"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(scroller_fade_system, following_a_system_that_prefers_legacy_never_fades) {
  crv::Scheduler scheduler{steadyClock};
  ScriptedBar bar(scheduler);
  // Set before the first assignment, which reads the preference at that moment.
  bar.prefersOverlay = false;
  bar.state().setStyle(NSScrollerStyleValue::followSystem);
  EXPECT_FALSE(bar.state().overlaysContent());
  EXPECT_TRUE(bar.state().drawsTrack());
  bar.run({{Op::Hide}, {Op::Wait, 5000}});
  // Without prepare the log keeps the assignment's styleChanged, redraw and opaque; under a legacy
  // preference, the hide never leads to a fade.
  EXPECT_EQ(bar.log, (std::vector<std::string>{"styleChanged@0", "redraw@0", "opaque@0"}));

  // The system now prefers overlay; the next assignment of the style reads it.
  bar.prefersOverlay = true;
  bar.state().setStyle(NSScrollerStyleValue::followSystem);
  EXPECT_TRUE(bar.state().overlaysContent());
  EXPECT_FALSE(bar.state().drawsTrack());
  // The assignment that switches to overlay flashes, so a fade countdown is running.
  EXPECT_TRUE(bar.state().fadePending());
}

TEST(scroller_fade_system, a_failing_style_handler_leaves_the_style_and_flags_set) {
  crv::Scheduler scheduler{steadyClock};
  crv::ManualClock clock(scheduler);
  // The owner's styleChanged throws, and redraw must not run after it.
  OverlayScrollerState state(scheduler, {
                                            .visible = [] { return true; },
                                            .maximum = [] { return std::int64_t{100}; },
                                            .mouseButtonDown = [] { return false; },
                                            .systemPrefersOverlay = [] { return true; },
                                            .makeOpaque = [] {},
                                            .fadeOut = [] {},
                                            .styleChanged = [] { throw std::runtime_error("owner failed"); },
                                            .redraw = [] { ADD_FAILURE() << "no redraw after the failure"; },
                                        });
  EXPECT_THROW(state.setStyle(NSScrollerStyleValue::overlay), std::runtime_error);
  // The style and flags were set before the handler ran and stay set; the flash that would follow
  // is skipped, so no fade is pending.
  EXPECT_EQ(state.style(), NSScrollerStyleValue::overlay);
  EXPECT_TRUE(state.overlaysContent());
  EXPECT_FALSE(state.fadePending());
}

}  // namespace
}  // namespace controls
