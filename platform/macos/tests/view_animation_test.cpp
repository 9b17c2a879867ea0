/*
 * Tests named timing curves for their end points, bends and control points, then view changes made
 * through a view's animator proxy inside animation groupings. The fixture makes the shared
 * application, installs view animation and makes a 100 by 50 view at the origin. Each animation
 * test ends a grouping, then drives the run loop with runLoopUntil to watch the frame move and the
 * grouping's completion block run. Completion is never expected inside endGrouping or inside a
 * change, only later from the run loop.
 */
#include "RunLoopUntil.h"
#include "macos/TimingCurve.h"
#include "macos/ViewAnimation.h"
#include "objc/Ref.h"
#include "objc/ns/AnimationContext.h"
#include "objc/ns/Application.h"
#include "objc/ns/View.h"

#include <gtest/gtest.h>

#include <chrono>

namespace macos {
namespace {

using namespace std::chrono_literals;
using skelby::test::runLoopUntil;

TEST(timing_curve, named_curves_start_at_0_end_at_1_and_bend_their_way) {
  // Every name, "default" included, must give a curve that maps 0 to 0 and 1 to 1.
  for (const char* name : {"linear", "easeIn", "easeOut", "easeInEaseOut", "default"}) {
    auto curve = namedTimingCurve(name);
    ASSERT_TRUE(curve) << name;
    EXPECT_DOUBLE_EQ(curve->valueAt(0), 0) << name;
    EXPECT_DOUBLE_EQ(curve->valueAt(1), 1) << name;
  }
  // Linear maps each time to itself; easeIn lags the diagonal at the midpoint and easeOut leads
  // it.
  EXPECT_NEAR(namedTimingCurve("linear")->valueAt(0.3), 0.3, 1e-6);
  EXPECT_LT(namedTimingCurve("easeIn")->valueAt(0.5), 0.5);
  EXPECT_GT(namedTimingCurve("easeOut")->valueAt(0.5), 0.5);
  // The control points of easeInEaseOut (0.42, 0 and 0.58, 1) mirror each other about the centre,
  // so the midpoint stays at 0.5.
  EXPECT_NEAR(namedTimingCurve("easeInEaseOut")->valueAt(0.5), 0.5, 1e-6);
  // An unknown name gives an empty result, not a fallback curve.
  EXPECT_FALSE(namedTimingCurve("bouncy"));
  // A curve whose control point overshoots goes past its end value.
  EXPECT_GT((TimingCurve{0.34, 1.56, 0.64, 1.0}.valueAt(0.6)), 1.0);
}

// The control points that make each named curve, as the home platform's
// media timing functions have them; the view transaction and the close fade
// animate with "default".
TEST(timing_curve, named_curves_have_their_standard_control_points) {
  const struct {
    const char* name;
    TimingCurve points;
  } cases[] = {
      {"linear", {0.0, 0.0, 1.0, 1.0}},       {"easeIn", {0.42, 0.0, 1.0, 1.0}},
      {"easeOut", {0.0, 0.0, 0.58, 1.0}},     {"easeInEaseOut", {0.42, 0.0, 0.58, 1.0}},
      {"default", {0.25, 0.1, 0.25, 1.0}},
  };
  // Each coordinate is compared on its own, so a failure names the point that differs.
  for (const auto& c : cases) {
    const auto curve = namedTimingCurve(c.name);
    ASSERT_TRUE(curve) << c.name;
    EXPECT_DOUBLE_EQ(curve->x1, c.points.x1) << c.name;
    EXPECT_DOUBLE_EQ(curve->y1, c.points.y1) << c.name;
    EXPECT_DOUBLE_EQ(curve->x2, c.points.x2) << c.name;
    EXPECT_DOUBLE_EQ(curve->y2, c.points.y2) << c.name;
  }
}

class view_animation : public ::testing::Test {
 protected:
  // The application comes first, then view animation is installed, and only then is the view made;
  // viewRef keeps it alive and view wraps it.
  void SetUp() override {
    ns::Application::shared();
    installViewAnimation();
    viewRef = ns::View::make(base::DoubleRect(0, 0, 100, 50));
    view = ns::View(viewRef.get());
  }
  // A ten-second move of the view to x 500 in a grouping of its own that runs
  // `completion` when it ends.
  void startLongMove(id completion) {
    // Ten seconds keeps the move running while a test removes it or takes it over.
    ns::AnimationContext::beginGrouping();
    const auto context = ns::AnimationContext::current();
    context.setDuration(10.0);
    context.setCompletionHandler(completion);
    view.animator().setFrame(base::DoubleRect(500, 0, 100, 50));
    ns::AnimationContext::endGrouping();
  }

  objc::AutoreleasePool pool;
  objc::Ref viewRef;
  ns::View view;
};

TEST_F(view_animation, timing_function_class_answers_named_and_custom_curves) {
  const auto easeIn = ns::MediaTimingFunction::named("easeIn");
  ASSERT_TRUE(easeIn);
  // Control point 1 is the first one, whose x for easeIn is 0.42, as in the table above.
  EXPECT_FLOAT_EQ(easeIn.controlPoint(1).x, 0.42f);
  const auto custom = ns::MediaTimingFunction::withControlPoints(0.34f, 1.56f, 0.64f, 1.0f);
  // curveOf reads a function back as a TimingCurve; a y1 above 1 is kept, which is what lets a
  // curve overshoot.
  EXPECT_NEAR(curveOf(custom.get()).y1, 1.56, 1e-6);
  EXPECT_FALSE(ns::MediaTimingFunction::named("nope"));
}

TEST_F(view_animation, grouped_frame_and_alpha_change_moves_over_the_duration_then_completes) {
  bool completed = false;
  objc::Ref block = makeCompletionBlock([&] { completed = true; });
  const auto began = std::chrono::steady_clock::now();
  ns::AnimationContext::beginGrouping();
  const auto context = ns::AnimationContext::current();
  context.setDuration(0.3);
  EXPECT_DOUBLE_EQ(context.duration(), 0.3);
  // A linear curve makes the in-between x spread evenly over the 0.3 s.
  context.setTimingFunction(ns::MediaTimingFunction::named("linear").get());
  context.setCompletionHandler(block.get());
  const ns::View proxy = view.animator();
  proxy.setFrame(base::DoubleRect(100, 0, 100, 50));
  proxy.setAlphaValue(0.0);
  ns::AnimationContext::endGrouping();

  EXPECT_EQ(view.frame().origin.x, 0) << "the proxy does not jump";
  EXPECT_FALSE(completed) << "completion never runs inside endGrouping";
  // Seeing an x strictly between 0 and 100 proves the frame passes through in-between values
  // rather than jumping to the end.
  ASSERT_TRUE(runLoopUntil([&] {
    const double x = view.frame().origin.x;
    return x > 0 && x < 100;
  }));
  EXPECT_FALSE(completed);
  ASSERT_TRUE(runLoopUntil([&] { return completed; }));
  // Completion may not come before the 300 ms duration has passed.
  EXPECT_GE(std::chrono::steady_clock::now() - began, 300ms);
  EXPECT_EQ(view.frame(), base::DoubleRect(100, 0, 100, 50));
  EXPECT_DOUBLE_EQ(view.alphaValue(), 0.0);
  EXPECT_EQ(runningViewAnimationCount(), 0u);
}

TEST_F(view_animation, grouping_without_animations_completes_from_the_run_loop) {
  int completions = 0;
  objc::Ref block = makeCompletionBlock([&] { ++completions; });
  ns::AnimationContext::beginGrouping();
  ns::AnimationContext::current().setCompletionHandler(block.get());
  // A grouping with nothing to animate still defers its completion to the run loop.
  ns::AnimationContext::endGrouping();
  EXPECT_EQ(completions, 0);
  ASSERT_TRUE(runLoopUntil([&] { return completions == 1; }));
  // Fifty more milliseconds of run loop show the completion runs only once.
  skelby::test::runLoopFor(50ms);
  EXPECT_EQ(completions, 1);
}

TEST_F(view_animation, removed_animation_stops_where_it_is_and_completes_its_group) {
  bool completed = false;
  objc::Ref block = makeCompletionBlock([&] { completed = true; });
  startLongMove(block.get());
  // Removing the animation completes the grouping within 2 s instead of 10, and leaves the view
  // short of x 500.
  removeViewAnimations(view.get());
  ASSERT_TRUE(runLoopUntil([&] { return completed; }, 2s));
  EXPECT_LT(view.frame().origin.x, 500);
}

// An instant change that takes over a running animation ends that animation's
// grouping; its completion still comes from the run loop, not from inside the
// change, where the caller may be half-way through its own grouping.
TEST_F(view_animation, instant_change_that_takes_over_completes_the_older_grouping_later) {
  bool completed = false;
  objc::Ref block = makeCompletionBlock([&] { completed = true; });
  startLongMove(block.get());

  ns::AnimationContext::beginGrouping();
  // A zero duration makes the change instant and lets it take over the running move.
  ns::AnimationContext::current().setDuration(0.0);
  view.animator().setFrame(base::DoubleRect(100, 0, 100, 50));
  EXPECT_FALSE(completed) << "completion ran inside the change";
  ns::AnimationContext::endGrouping();
  EXPECT_EQ(view.frame(), base::DoubleRect(100, 0, 100, 50));
  ASSERT_TRUE(runLoopUntil([&] { return completed; }, 2s));
  // The older grouping's completion leaves the instant change's frame in place.
  EXPECT_EQ(view.frame(), base::DoubleRect(100, 0, 100, 50));
}

TEST_F(view_animation, proxy_passes_other_messages_to_its_view) {
  const ns::View proxy = view.animator();
  // Setting hidden passes through to the view, and the proxy's frame is the view's present frame.
  proxy.setHidden(true);
  EXPECT_TRUE(view.isHidden());
  EXPECT_EQ(proxy.frame(), base::DoubleRect(0, 0, 100, 50));
}

}  // namespace
}  // namespace macos
