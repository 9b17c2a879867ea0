// The value animator on the class library's scheduler, its time driven frame
// by frame through the scheduler's manual clock.
#include "corvane/MainLoop.h"
#include "corvane/ManualClock.h"
#include "services/AnimatorEngine.h"
#include "services/TKAnimator.h"

#include <gtest/gtest.h>

#include <vector>

namespace services {
namespace {

// The on/off switch's knob: it follows the animation's values.
class Knob : public TKAnimatableObject {
 public:
  // Blends linearly between start and end by the progress the animator passes in, so the position
  // shows the curve's progress directly: with start 1, end 17 and progress 0.205, it gives 1 + 16
  // * 0.205 = 4.28.
  void animationUpdate(const std::string&, double progress, const Variant& start, const Variant& end,
                       TKAnimator&) override {
    position = end.toDouble() * progress + start.toDouble() * (1 - progress);
    ++updates;
  }
  void animationCompleted(const std::string&, TKAnimator&) override { ++completions; }
  double position = 0;
  int updates = 0;
  int completions = 0;
};

// One parameter of the frame test: the timing value set on the animator, and a name used as the
// instance suffix and in failure output by PrintTo.
struct CurveFrames {
  std::int64_t timing;
  const char* name;
  // The knob at 41, 82, 123, 164 and 205 ms of a 0.2 s run from 1 to 17.
  std::vector<double> positions;
  friend void PrintTo(const CurveFrames& frames, std::ostream* out) { *out << frames.name; }
};

// The animator's settings are the process's: a case that changes them puts
// them back, so the cases after it animate at the defaults.
class KeptAnimatorSettings {
 public:
  KeptAnimatorSettings() = default;
  KeptAnimatorSettings(const KeptAnimatorSettings&) = delete;
  KeptAnimatorSettings& operator=(const KeptAnimatorSettings&) = delete;
  // Restores the frame rate and disable flag that the members below captured from the live
  // settings at construction, so the object must be declared before any setting is changed.
  ~KeptAnimatorSettings() {
    TKAnimator::setGlobalFramesPerSecond(framesPerSecond_);
    TKAnimator::setDisableAnimations(disabled_);
  }

 private:
  double framesPerSecond_ = TKAnimator::globalFramesPerSecond();
  bool disabled_ = TKAnimator::disableAnimations();
};

class main_loop_animator_frames : public ::testing::TestWithParam<CurveFrames> {};

// A 0.2 s run at the default rate: 40 ms give no update, one more millisecond gives the first
// frame, and each further 41 ms gives exactly one more. After the fifth frame the run is over, the
// engine's timer is gone and further time changes nothing.
TEST_P(main_loop_animator_frames, knob_is_where_the_curve_puts_it_at_each_frame) {
  crv::ManualClock clock(crv::mainScheduler());
  auto knob = std::make_shared<Knob>();
  auto animator = TKAnimator::animate(knob, "knob", 0.2, 1, 17, 0);
  // Timing is set after animate returns but before any frame, so it governs every frame; the
  // instance with the value 7 expects the same positions as linear.
  animator->timing = GetParam().timing;
  clock.advance(40);
  EXPECT_EQ(knob->updates, 0) << "the first frame comes after one period";
  for (std::size_t frame = 0; frame < GetParam().positions.size(); ++frame) {
    // The first advance completes the 41 ms period that the 40 ms above began; each later advance
    // is one full period.
    clock.advance(frame == 0 ? 1 : 41);
    EXPECT_EQ(knob->updates, static_cast<int>(frame) + 1);
    EXPECT_NEAR(knob->position, GetParam().positions[frame], 1e-9) << "frame " << frame + 1;
  }
  EXPECT_EQ(knob->completions, 1);
  EXPECT_FALSE(TKAnimator::engine().timerExists()) << "nothing left to run";
  clock.advance(200);
  EXPECT_EQ(knob->updates, 5);
}

// p = 0.205, 0.41, 0.615, 0.82, 1; position = 1 + 16 * curve(p).
INSTANTIATE_TEST_SUITE_P(curves, main_loop_animator_frames,
                         ::testing::Values(CurveFrames{linear, "linear", {4.28, 7.56, 10.84, 14.12, 17}},
                                           CurveFrames{easeIn, "easeIn", {1.6724, 3.6896, 7.0516, 11.7584, 17}},
                                           CurveFrames{easeOut, "easeOut", {6.8876, 11.4304, 14.6284, 16.4816, 17}},
                                           CurveFrames{7, "other", {4.28, 7.56, 10.84, 14.12, 17}}),
                         [](const auto& curve) { return std::string(curve.param.name); });

TEST(main_loop_animator, driven_clock_steps_the_knob_frame_by_frame) {
  crv::ManualClock clock(crv::mainScheduler());
  auto knob = std::make_shared<Knob>();
  TKAnimator::animate(knob, "knob", 0.2, 1, 17, 0);
  clock.advance(40);
  EXPECT_EQ(knob->updates, 0);
  clock.advance(1);  // 41 ms: the first frame at 24 frames a second
  ASSERT_EQ(knob->updates, 1);
  EXPECT_NEAR(knob->position, 1 + 16 * 0.205, 1e-9);
  // Four more 41 ms periods reach 205 ms, past the 200 ms duration, where progress is 1 and the
  // knob lands exactly on 17.
  clock.advance(41 * 4);
  EXPECT_EQ(knob->position, 17);
  EXPECT_EQ(knob->completions, 1);
}

TEST(main_loop_animator, at_sixty_frames_a_second_frames_come_every_16_ms) {
  crv::ManualClock clock(crv::mainScheduler());
  const KeptAnimatorSettings kept;
  // At 60 frames a second the period is 16 ms, so the first frame falls at 16 ms with progress 16
  // / 200 = 0.08; running downward from 17, that gives 17 - 1.28.
  TKAnimator::setGlobalFramesPerSecond(60);
  auto knob = std::make_shared<Knob>();
  TKAnimator::animate(knob, "knob", 0.2, 17, 1, 0);
  clock.advance(15);
  EXPECT_EQ(knob->updates, 0);
  clock.advance(1);
  EXPECT_NEAR(knob->position, 17 - 16 * 0.08, 1e-9);
  // Twelve more frames make thirteen in all, ending past the 200 ms duration, so the knob rests on
  // its end value 1.
  clock.advance(16 * 12);  // 208 ms
  EXPECT_EQ(knob->updates, 13);
  EXPECT_EQ(knob->position, 1);
  EXPECT_EQ(knob->completions, 1);
}

TEST(main_loop_animator, delayed_knob_shows_its_start_and_runs_from_the_frame_it_falls_due) {
  crv::ManualClock clock(crv::mainScheduler());
  auto knob = std::make_shared<Knob>();
  // With a 0.1 s delay, animate sets the knob to its start at once, so one update happens before
  // any time passes.
  TKAnimator::animate(knob, "knob", 0.2, 1, 17, 0.1);
  EXPECT_EQ(knob->updates, 1);
  EXPECT_EQ(knob->position, 1);
  clock.advance(123);  // due at 100: the frame at 123 starts the run
  EXPECT_EQ(knob->updates, 2);
  EXPECT_EQ(knob->position, 1);
  clock.advance(41 * 4);  // 287 ms: 164 ms into the run
  EXPECT_NEAR(knob->position, 1 + 16 * 0.82, 1e-9);
  clock.advance(41);
  EXPECT_EQ(knob->position, 17);
  EXPECT_EQ(knob->completions, 1);
}

TEST(main_loop_animator, user_default_makes_every_animation_jump_to_its_end) {
  crv::ManualClock clock(crv::mainScheduler());
  const KeptAnimatorSettings kept;
  TKAnimator::setDisableAnimations(true);
  EXPECT_TRUE(TKAnimator::disableAnimations()) << "read back from the user defaults";
  auto knob = std::make_shared<Knob>();
  // Even with a 0.5 s delay, the disabled setting puts the knob on 17 and completes it inside
  // animate, leaving no timer behind.
  TKAnimator::animate(knob, "knob", 0.2, 1, 17, 0.5);
  EXPECT_EQ(knob->position, 17);
  EXPECT_EQ(knob->completions, 1);
  EXPECT_FALSE(TKAnimator::engine().timerExists());
}

TEST(main_loop_animator, animation_whose_knob_is_gone_stops_the_timer) {
  crv::ManualClock clock(crv::mainScheduler());
  auto knob = std::make_shared<Knob>();
  // A 10 s run lasts far beyond these frames, so only losing the knob can end it here.
  TKAnimator::animate(knob, "knob", 10, 1, 17, 0);
  clock.advance(41);
  EXPECT_EQ(knob->updates, 1);
  // Releases the test's reference to the knob; at the next frame the animation is dropped and the
  // engine stops its timer, with no runs left.
  knob.reset();
  clock.advance(41);
  EXPECT_FALSE(TKAnimator::engine().timerExists());
  EXPECT_EQ(TKAnimator::engine().runningCount(), 0u);
}

}  // namespace
}  // namespace services
