/*
 * Runs the value animator on a FakeLoop clock, so that each tick falls on a known millisecond. The
 * fixture gives the engine the fake clock in microseconds, the fake timer factory, a disabled flag
 * it can read and write, and a log sink. A Target records each update and completion as a Notice.
 * The tests compare those records with the progress the timing curves give at each tick.
 */
#include "FakeLoop.h"
#include "services/AnimatorEngine.h"

#include <gtest/gtest.h>

namespace services {
namespace {

using namespace std::chrono_literals;

struct Notice {
  std::string kind;  // "update" or "done"
  std::string identifier;
  double progress = 0;
  double start = 0, end = 0;
};

class Target : public TKAnimatableObject {
 public:
  void animationUpdate(const std::string& identifier, double progress, const Variant& startValue,
                       const Variant& endValue, TKAnimator& animator) override {
    notices.push_back({"update", identifier, progress, startValue.toDouble(), endValue.toDouble()});
    if (onUpdate) onUpdate(animator);
  }
  void animationCompleted(const std::string& identifier, TKAnimator&) override {
    notices.push_back({"done", identifier});
  }
  std::vector<Notice> notices;
  std::function<void(TKAnimator&)> onUpdate;
  std::vector<double> progresses() const {
    std::vector<double> p;
    for (const auto& n : notices)
      if (n.kind == "update") p.push_back(n.progress);
    return p;
  }
  int completions() const {
    int n = 0;
    for (const auto& x : notices) n += x.kind == "done";
    return n;
  }
};

class value_animator : public ::testing::Test {
 protected:
  test::FakeLoop loop;
  bool disabled = false;
  std::vector<std::string> logLines;
  AnimatorEngine engine{AnimatorHooks{[this] { return loop.microseconds(); }, loop.timerFactory(),
                                      [this] { return disabled; }, [this](bool d) { disabled = d; },
                                      [this](const std::string& l) { logLines.push_back(l); }}};
  std::shared_ptr<Target> target = std::make_shared<Target>();
};

TEST(animator_curves, curves_at_half_way) {
  // easeIn squares the progress and easeOut gives p(2-p), so half way reads 0.25 and 0.75. An
  // unknown timing value such as 5 stays linear.
  EXPECT_DOUBLE_EQ(applyTiming(easeIn, 0.5), 0.25);
  EXPECT_DOUBLE_EQ(applyTiming(easeOut, 0.5), 0.75);
  EXPECT_DOUBLE_EQ(applyTiming(5, 0.5), 0.5);
  // The period is 1000 ms divided by the rate, cut to whole milliseconds: 41.67 gives 41 and 16.67
  // gives 16.
  EXPECT_EQ(framePeriod(24), 41ms);
  EXPECT_EQ(framePeriod(60), 16ms);
}

struct CurveCase {
  std::int64_t timing;
  std::vector<double> expected;  // at the ticks 41, 82, 123, 164, 205 ms of a 0.2 s run
};

class value_animator_frames : public value_animator, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(value_animator_frames, values_at_each_frame) {
  // After the identifier come the duration in seconds, the start and end values, and the delay in
  // seconds, as the expectations here and below show.
  auto animator = engine.animate(target, "knob", 0.2, 1, 17, 0);
  animator->timing = GetParam().timing;
  loop.advance(205ms);
  auto got = target->progresses();
  ASSERT_EQ(got.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], GetParam().expected[i], 1e-12) << i;
  EXPECT_EQ(target->notices.back().kind, "done");
  EXPECT_EQ(target->notices.back().identifier, "knob");
  EXPECT_EQ(target->notices[0].start, 1);
  EXPECT_EQ(target->notices[0].end, 17);
}

// Progress is elapsed time over duration: 41/200 = 0.205 at the first tick, and the fifth tick's
// 205/200 is held at 1.0. easeOut's 0.205 * 1.795 is p(2-p).
INSTANTIATE_TEST_SUITE_P(
    curves, value_animator_frames,
    ::testing::Values(CurveCase{linear, {0.205, 0.41, 0.615, 0.82, 1.0}},
                      CurveCase{easeIn, {0.205 * 0.205, 0.41 * 0.41, 0.615 * 0.615, 0.82 * 0.82, 1.0}},
                      CurveCase{easeOut,
                                {0.205 * 1.795, 0.41 * 1.59, 0.615 * 1.385, 0.82 * 1.18, 1.0}}),
    [](const ::testing::TestParamInfo<CurveCase>& param) {
      return std::string(param.param.timing == linear ? "linear" : param.param.timing == easeIn ? "easeIn" : "easeOut");
    });

TEST_F(value_animator, no_target_lists_nothing) {
  engine.animate(nullptr, "knob", 0.2, 1, 17, 0);
  EXPECT_FALSE(engine.timerExists());
  EXPECT_EQ(engine.runningCount(), 0u);
}

TEST_F(value_animator, disabled_animation_ends_inside_the_constructor) {
  disabled = true;
  // When animation is disabled the delay is ignored: the call itself reports progress 1 and
  // completion, and no timer is made.
  engine.animate(target, "knob", 0.2, 1, 17, 0.5);
  ASSERT_EQ(target->notices.size(), 2u);
  EXPECT_EQ(target->notices[0].progress, 1.0);
  EXPECT_EQ(target->notices[1].kind, "done");
  EXPECT_FALSE(engine.timerExists());
}

TEST_F(value_animator, delayed_animation_shows_its_start_then_runs_from_the_tick_it_falls_due) {
  // With a 500 ms delay, the start value is shown at progress 0 straight away.
  engine.animate(target, "knob", 0.2, 1, 17, 0.5);
  ASSERT_EQ(target->progresses(), (std::vector<double>{0.0}));
  loop.advance(492ms);  // 12 ticks of 41 ms, not yet due
  EXPECT_EQ(target->notices.size(), 1u);
  EXPECT_TRUE(engine.timerExists()) << "a waiting animation keeps the timer";
  loop.advance(41ms);  // 533: due, begins with progress 0
  EXPECT_EQ(target->progresses(), (std::vector<double>{0.0, 0.0}));
  loop.advance(164ms);  // 697: not complete
  // The run counts its 200 ms from 533, the tick when it fell due, not from 500.
  EXPECT_EQ(target->completions(), 0);
  loop.advance(41ms);  // 738 >= 533 + 200
  EXPECT_EQ(target->completions(), 1);
  EXPECT_FALSE(engine.timerExists());
}

TEST_F(value_animator, repeat_and_bounce_swap_values_and_curves) {
  // Each 41 ms run lasts exactly one tick. A repeat of 2 adds two runs to the first, so six ticks
  // hold three runs and three completions.
  auto animator = engine.animate(target, "knob", 0.041, 1, 17, 0);
  animator->repeat = 2;
  animator->repeatBounce = true;
  animator->timing = easeIn;
  loop.advance(41ms * 6);
  EXPECT_EQ(target->completions(), 3);
  std::vector<std::pair<double, double>> runs;
  for (const auto& n : target->notices)
    if (n.kind == "update") runs.emplace_back(n.start, n.end);
  // Bounce swaps the start and end values on each repeat, and the test expects the timing to be
  // back at easeIn after the third run.
  EXPECT_EQ(runs, (std::vector<std::pair<double, double>>{{1, 17}, {17, 1}, {1, 17}}));
  EXPECT_EQ(animator->timing, easeIn);
  EXPECT_FALSE(engine.timerExists());
}

TEST_F(value_animator, timer_period_follows_the_rate_and_a_locked_rate_is_refused) {
  engine.animate(target, "knob", 1, 0, 1, 0);
  EXPECT_EQ(engine.timerPeriod(), 41ms);
  engine.setGlobalFramesPerSecond(60);
  EXPECT_EQ(engine.timerPeriod(), 16ms);
  engine.setLockFPS(true);
  // Under a lock, setting the rate the engine already has is not treated as a refusal and writes
  // no log line.
  engine.setGlobalFramesPerSecond(60);
  EXPECT_TRUE(logLines.empty());
  engine.setGlobalFramesPerSecond(24);
  EXPECT_EQ(engine.globalFramesPerSecond(), 60);
  EXPECT_EQ(logLines, (std::vector<std::string>{"TKAnimator.globalFramesPerSecond changing of FPS denied:24 keptAt:60"}));
  logLines.clear();
  // The log prints the rate with more digits than std::to_string's six decimals would give.
  engine.setGlobalFramesPerSecond(59.9400024);
  EXPECT_EQ(logLines, (std::vector<std::string>{
                          "TKAnimator.globalFramesPerSecond changing of FPS denied:59.9400024 keptAt:60"}))
      << "every digit of the rate reaches the log";
}

TEST_F(value_animator, rate_of_zero_or_less_is_refused) {
  // A zero and a negative rate each log one refusal and leave the default of 24.
  for (double rate : {0.0, -24.0}) engine.setGlobalFramesPerSecond(rate);
  EXPECT_EQ(engine.globalFramesPerSecond(), 24);
  EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(value_animator, run_without_length_finishes_in_its_first_tick) {
  auto zero = std::make_shared<Target>();
  auto negative = std::make_shared<Target>();
  engine.animate(zero, "a", 0, 0, 1, 0);
  engine.animate(negative, "b", -1, 0, 1, 0);
  // A run of zero or negative length finishes with progress 1 in the first tick when it is due.
  // The 0.1 s delay puts that at 123 ms, within the four ticks.
  engine.animate(target, "c", 0, 0, 1, 0.1);
  loop.advance(41ms * 4);
  for (const auto* t : {zero.get(), negative.get(), target.get()}) {
    EXPECT_EQ(t->completions(), 1);
    EXPECT_EQ(t->progresses().back(), 1.0);
  }
  EXPECT_FALSE(engine.timerExists());
}

TEST_F(value_animator, removing_inside_a_notice_neither_skips_nor_repeats) {
  auto b = std::make_shared<Target>();
  auto c = std::make_shared<Target>();
  engine.animate(target, "a", 1, 0, 1, 0);
  engine.animate(b, "b", 1, 0, 1, 0);
  engine.animate(c, "c", 1, 0, 1, 0);
  // The target removes its own animations during its first update, yet b and c, listed after it,
  // still get their update in that tick.
  target->onUpdate = [this](TKAnimator&) { engine.removeAllAnimations(target.get()); };
  loop.advance(41ms);
  EXPECT_EQ(target->progresses().size(), 1u);
  EXPECT_EQ(b->progresses().size(), 1u);
  EXPECT_EQ(c->progresses().size(), 1u);
  // Now b removes c earlier in the same tick, so c gets no second update and only b keeps running.
  b->onUpdate = [this, &c](TKAnimator&) { engine.removeAllAnimations(c.get()); };
  loop.advance(41ms);
  EXPECT_EQ(b->progresses().size(), 2u);
  EXPECT_EQ(c->progresses().size(), 1u) << "removed before its turn";
  EXPECT_EQ(engine.runningCount(), 1u);
}

TEST_F(value_animator, remove_matches_target_and_identifier) {
  auto other = std::make_shared<Target>();
  engine.animate(target, "knob", 1, 0, 1, 0);
  // With its 0.5 s delay, glow counts as waiting, not running. Removing target's knob therefore
  // leaves other's knob as the one running.
  engine.animate(target, "glow", 1, 0, 1, 0.5);
  engine.animate(other, "knob", 1, 0, 1, 0);
  engine.removeAnimation(target.get(), "nothing");
  EXPECT_EQ(engine.runningCount() + engine.waitingCount(), 3u);
  engine.removeAnimation(target.get(), "knob");
  EXPECT_EQ(engine.runningCount(), 1u);
  engine.removeAllAnimations(target.get());
  EXPECT_EQ(engine.waitingCount(), 0u);
  EXPECT_EQ(engine.runningCount(), 1u);
}

TEST_F(value_animator, gone_target_is_dropped_and_the_timer_stops) {
  engine.animate(target, "knob", 1, 0, 1, 0);
  // Dropping the test's only pointer to the target removes its animation at the next tick. With
  // nothing left, the timer stops.
  target.reset();
  loop.advance(41ms);
  EXPECT_EQ(engine.runningCount(), 0u);
  EXPECT_FALSE(engine.timerExists());
}

TEST_F(value_animator, paused_animation_counts_the_pause_as_elapsed) {
  engine.animate(target, "knob", 0.1, 0, 1, 0);
  engine.pauseAllAnimations();
  loop.advance(500ms);
  EXPECT_TRUE(target->notices.empty());
  auto other = std::make_shared<Target>();
  // After another animation is added, the next tick finds 541 ms elapsed for the 100 ms paused
  // run. It reports progress 1 once and completes.
  engine.animate(other, "x", 1, 0, 1, 0);
  loop.advance(41ms);
  EXPECT_EQ(target->progresses(), (std::vector<double>{1.0}));
  EXPECT_EQ(target->completions(), 1);
}

TEST_F(value_animator, two_animations_of_one_target_both_run_oldest_first) {
  engine.animate(target, "knob", 1, 0, 1, 0);
  // A second animation with the same target and identifier is kept alongside the first, and the
  // older one gets its update first.
  engine.animate(target, "knob", 1, 10, 20, 0);
  loop.advance(41ms);
  ASSERT_EQ(target->notices.size(), 2u);
  EXPECT_EQ(target->notices[0].start, 0);
  EXPECT_EQ(target->notices[1].start, 10);
}

}  // namespace
}  // namespace services
