// The view animation transaction on the real run loop: views registered,
// changed, put back at commit and carried to their new state over the
// transaction's duration, then the completion handler.
#include "HeldKeys.h"
#include "UnhandledFailures.h"
#include "WindowFixture.h"
#include "macos/ViewAnimation.h"
#include "objc/ns/AnimationContext.h"
#include "objc/ns/UserDefaults.h"
#include "objc/Strings.h"
#include "services/TKControlAnimator.h"

#include "corvane/Keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace services {
namespace {

using namespace std::chrono_literals;
using skelby::test::runLoopFor;
using skelby::test::runLoopUntil;
using test::frameOf;
using Clock = std::chrono::steady_clock;

// Each test gets a shown window to add views to, from WindowFixture.
class view_transaction : public test::WindowFixture {};

TEST_F(view_transaction, completion_runs_after_the_duration_with_the_view_in_place) {
  id view = addView(base::DoubleRect(10, 10, 50, 50));
  const base::DoubleRect target = base::DoubleRect(210, 10, 50, 50);
  Clock::time_point committed;
  Clock::time_point completed;
  base::DoubleRect frameAtCompletion{};
  double alphaAtCompletion = -1;
  {
    // The transaction commits when it goes out of scope, so each block ends at its commit.
    TKControlAnimator transaction("move");
    transaction.setDuration(0.4);
    transaction.setTimingFunction("linear");
    transaction.completionHandler = [&] {
      completed = Clock::now();
      frameAtCompletion = frameOf(view);
      alphaAtCompletion = ns::View(view).alphaValue();
    };
    // Registering records the view's current state as the start. Changes made after this become
    // the target.
    transaction.registerView(objc::handleOf(view));
    ns::View(view).setFrame(target);
    ns::View(view).setAlphaValue(0.5);
    committed = Clock::now();
  }
  // After the commit the frame is back at the start, and one group waits to run.
  EXPECT_EQ(frameOf(view), base::DoubleRect(10, 10, 50, 50)) << "the commit puts the view back until its group starts";
  EXPECT_EQ(TKControlAnimator::queuedGroupCount(), 1u);
  ASSERT_TRUE(runLoopUntil([&] {
    const double x = frameOf(view).x();
    return x > 10 && x < 210;
  })) << "the view moves on screen";
  EXPECT_EQ(completed, Clock::time_point{});
  ASSERT_TRUE(runLoopUntil([&] { return completed != Clock::time_point{}; }));
  // The handler runs no sooner than the 0.4 second duration after the commit.
  EXPECT_GE(completed - committed, 400ms);
  EXPECT_EQ(frameAtCompletion, target);
  EXPECT_DOUBLE_EQ(alphaAtCompletion, 0.5);
  EXPECT_EQ(TKControlAnimator::runningGroupCount(), 0u);
}

// Two groups start together; the shorter one ends first. Each handler runs
// when its own group has ended, not when the oldest one would have.
TEST_F(view_transaction, each_completion_ends_its_own_group) {
  // Both transactions are committed back to back, so their groups run at the same time.
  id slow = addView(base::DoubleRect(0, 0, 20, 20));
  id quick = addView(base::DoubleRect(0, 100, 20, 20));
  std::vector<std::string> ended;
  double slowAtQuickEnd = -1;
  {
    TKControlAnimator transaction("slow");
    transaction.setDuration(0.8);
    transaction.completionHandler = [&] { ended.push_back("slow"); };
    transaction.registerView(objc::handleOf(slow));
    ns::View(slow).setFrame(base::DoubleRect(300, 0, 20, 20));
  }
  {
    TKControlAnimator transaction("quick");
    transaction.setDuration(0.1);
    transaction.completionHandler = [&] {
      ended.push_back("quick");
      slowAtQuickEnd = frameOf(slow).x();
    };
    transaction.registerView(objc::handleOf(quick));
    ns::View(quick).setFrame(base::DoubleRect(300, 100, 20, 20));
  }
  ASSERT_TRUE(runLoopUntil([&] { return ended.size() == 2; }));
  EXPECT_EQ(ended, (std::vector<std::string>{"quick", "slow"}));
  // The quick handler ran while the slow view was still short of x 300.
  EXPECT_LT(slowAtQuickEnd, 300) << "the slow view was still moving";
  EXPECT_EQ(frameOf(slow).x(), 300);
}

// Holding Option (Alt) while a transaction is made runs it ten times slower,
// so that a user can watch it.
TEST_F(view_transaction, option_held_makes_the_duration_ten_times_longer) {
  // The same check runs first with no key held, then with Alt held.
  for (const bool held : {false, true}) {
    std::optional<skelby::test::HeldKeys> option;
    if (held) {
      option.emplace("alt");
      // Wait until the keyboard state read reports Option as down before making the transaction.
      ASSERT_TRUE(runLoopUntil([] { return crv::Keyboard::AsyncOptionKey(); }));
    }
    TKControlAnimator transaction("slow motion");
    transaction.setDuration(0.05);
    // With Option held, setDuration(0.05) becomes 0.05 × 10 = 0.5 in the current animation
    // context.
    EXPECT_DOUBLE_EQ(ns::AnimationContext::current().duration(), held ? 0.5 : 0.05)
        << (held ? "Option held" : "no key held");
  }
}

// A transaction starts with the shared defaults, which a scope changes for
// the transactions made during its life and gives back after it, nested
// scopes included.
TEST_F(view_transaction, defaults_scope_gives_new_transactions_their_start_and_gives_back_the_earlier_one) {
  { TKControlAnimator first("first"); }
  // These are the shared defaults in force when no Defaults scope is alive.
  ASSERT_EQ(TKControlAnimator::defaultTimingFunction(), "default");
  ASSERT_DOUBLE_EQ(TKControlAnimator::defaultAnimationDuration(), 0.3);
  // Makes a transaction just to read the timing function and duration it starts with.
  const auto startOf = [](const char* name) {
    TKControlAnimator transaction(name);
    return std::pair{transaction.timingFunction(), transaction.duration()};
  };
  {
    // Each Defaults object sets the start for transactions made during its life and gives back the
    // earlier one when destroyed.
    TKControlAnimator::Defaults slow("easeIn", 0.5);
    EXPECT_EQ(startOf("slow"), (std::pair<std::string, double>{"easeIn", 0.5}));
    {
      TKControlAnimator::Defaults slower("easeOut", 0.8);
      EXPECT_EQ(startOf("slower"), (std::pair<std::string, double>{"easeOut", 0.8}));
    }
    EXPECT_EQ(startOf("slow again"), (std::pair<std::string, double>{"easeIn", 0.5}));
  }
  // With both scopes gone, new transactions start with "default" and 0.3 again.
  EXPECT_EQ(startOf("after"), (std::pair<std::string, double>{"default", 0.3}));
}

// A view registered with the bounds flag has its bounds carried too: put back
// at the commit, then brought to the new bounds; its frame stays.
TEST_F(view_transaction, flagged_bounds_are_put_back_then_carried_to_their_new_value) {
  id view = addView(base::DoubleRect(10, 10, 50, 50));
  bool completed = false;
  {
    TKControlAnimator transaction("bounds");
    transaction.setDuration(0.1);
    transaction.completionHandler = [&] { completed = true; };
    // With flag 4, the bounds are recorded as well as the frame.
    transaction.registerView(objc::handleOf(view), 4);
    ns::View(view).setBounds(base::DoubleRect(0, 0, 100, 100));
  }
  EXPECT_EQ(ns::View(view).bounds(), base::DoubleRect(0, 0, 50, 50)) << "put back until the group starts";
  ASSERT_TRUE(runLoopUntil([&] { return completed; }));
  EXPECT_EQ(ns::View(view).bounds(), base::DoubleRect(0, 0, 100, 100));
  // Only the bounds moved, so the frame stays at its registered value.
  EXPECT_EQ(frameOf(view), base::DoubleRect(10, 10, 50, 50));
}

TEST_F(view_transaction, with_animations_off_changes_stand_at_once) {
  objc::AutoreleasePool inner;
  // This user default switches animation off for the application.
  ns::UserDefaults::standard().setBool(true, "animationDisabledForThisApplication");
  id view = addView(base::DoubleRect(10, 10, 50, 50));
  bool completed = false;
  {
    TKControlAnimator transaction("off");
    transaction.completionHandler = [&] { completed = true; };
    transaction.registerView(objc::handleOf(view));
    ns::View(view).setFrame(base::DoubleRect(99, 10, 50, 50));
  }
  // With animation off, the new frame stands at once, and no group is queued.
  EXPECT_EQ(frameOf(view).x(), 99);
  EXPECT_EQ(TKControlAnimator::queuedGroupCount(), 0u);
  runLoopFor(100ms);
  EXPECT_EQ(frameOf(view).x(), 99);
  // Even after 100 ms of run loop, the handler has not run.
  EXPECT_FALSE(completed);
}

TEST_F(view_transaction, unchanged_views_queue_nothing_unless_flagged) {
  id still = addView(base::DoubleRect(10, 10, 50, 50));
  {
    TKControlAnimator transaction("still");
    transaction.registerView(objc::handleOf(still));
  }
  // A registered view with no change gives the commit nothing to animate, so nothing is queued.
  EXPECT_EQ(TKControlAnimator::queuedGroupCount(), 0u);
  bool completed = false;
  {
    TKControlAnimator transaction("flagged");
    transaction.setDuration(0.1);
    transaction.completionHandler = [&] { completed = true; };
    // A nonzero flag queues a group for the unchanged view anyway, and its handler still runs.
    transaction.registerView(objc::handleOf(still), 2);
  }
  EXPECT_EQ(TKControlAnimator::queuedGroupCount(), 1u);
  ASSERT_TRUE(runLoopUntil([&] { return completed; }));
}

TEST_F(view_transaction, shared_transaction_commits_when_its_last_holder_lets_go) {
  id view = addView(base::DoubleRect(10, 10, 50, 50));
  // The first call makes a new transaction. Calls while it is still held return the same object.
  auto first = TKControlAnimator::currentAnimator();
  EXPECT_EQ(first->debugInfo, "createdFromCurrentAnimator");
  first->registerView(objc::handleOf(view));
  auto second = TKControlAnimator::currentAnimator();
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->debugInfo, "sharedFromCurrentAnimator");
  ns::View(view).setFrame(base::DoubleRect(60, 10, 50, 50));
  first.reset();
  // The commit waits for the last holder: one reset is not enough.
  EXPECT_EQ(TKControlAnimator::queuedGroupCount(), 0u) << "one holder is left";
  second.reset();
  EXPECT_EQ(TKControlAnimator::queuedGroupCount(), 1u);
  // The commit has put the view back to x 10. It reaches 60 once the group runs.
  EXPECT_EQ(frameOf(view).x(), 10);
  auto next = TKControlAnimator::currentAnimator();
  // After the commit, the next call makes a fresh transaction rather than reusing the committed
  // one.
  EXPECT_EQ(next->debugInfo, "createdFromCurrentAnimator");
  ASSERT_TRUE(runLoopUntil([&] { return frameOf(view).x() == 60; }));
}

TEST_F(view_transaction, failing_completion_handler_reaches_the_unhandled_path) {
  std::vector<std::string> unhandled;
  // Exceptions escaping the handler are collected by their message through the application's
  // unhandled-failure path.
  test::collectUnhandled(application, unhandled);
  id view = addView(base::DoubleRect(10, 10, 50, 50));
  {
    TKControlAnimator transaction("throws");
    transaction.setDuration(0.05);
    transaction.completionHandler = [] { throw std::runtime_error("handler broke"); };
    transaction.registerView(objc::handleOf(view));
    ns::View(view).setAlphaValue(0.2);
  }
  ASSERT_TRUE(runLoopUntil([&] { return !unhandled.empty(); }));
  EXPECT_EQ(unhandled, (std::vector<std::string>{"handler broke"}));
}

// Gathers each text from "TKControlAnimator." up to its line end. For example, "x
// TKControlAnimator.a\nTKControlAnimator.b" gives "TKControlAnimator.a" and "TKControlAnimator.b".
// With no newline after the last match, end is npos, so the substring runs to the end of the log
// and the next find from npos ends the loop.
std::vector<std::string> transactionLines(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while ((at = log.find("TKControlAnimator.", at)) != std::string::npos) {
    const auto end = log.find('\n', at);
    lines.push_back(log.substr(at, end - at));
    at = end;
  }
  return lines;
}

TEST_F(view_transaction, debug_lines_name_the_skipped_started_and_ended_groups) {
  id view = addView(base::DoubleRect(10, 10, 50, 50));
  ASSERT_FALSE(TKControlAnimator::debugAnimations()) << "off unless a scope turns them on";
  // Debug lines are printed only while this scope object lives. Resetting the optional turns them
  // off again.
  std::optional<TKControlAnimator::DebugLines> debugLines(std::in_place);
  ::testing::internal::CaptureStderr();
  { TKControlAnimator empty("nothing registered"); }
  {
    TKControlAnimator unchanged("still");
    unchanged.registerView(objc::handleOf(view));
  }
  bool completed = false;
  {
    TKControlAnimator transaction("move");
    transaction.setDuration(0.05);
    transaction.completionHandler = [&] { completed = true; };
    transaction.registerView(objc::handleOf(view));
    ns::View(view).setFrame(base::DoubleRect(40, 10, 50, 50));
  }
  ASSERT_TRUE(runLoopUntil([&] { return completed; }));
  debugLines.reset();
  EXPECT_FALSE(TKControlAnimator::debugAnimations());
  { TKControlAnimator quiet("nothing registered either"); }
  EXPECT_EQ(transactionLines(::testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{"TKControlAnimator.skip \"still\" animation as no items changed",
                                      "TKControlAnimator.start \"move\" default 1 items",
                                      "TKControlAnimator.ended \"move\"."}));
}

TEST_F(view_transaction, second_registration_is_the_start_and_flags_keep_their_low_byte) {
  id moved = addView(base::DoubleRect(10, 10, 50, 50));
  id flaggedHigh = addView(base::DoubleRect(10, 100, 50, 50));
  // The count taken before registering lets the test see the transaction's single retain and its
  // release.
  const objc::NSUInteger retainsBefore = ns::View(moved).retainCount();
  {
    TKControlAnimator transaction("twice");
    transaction.registerView(objc::handleOf(moved));
    ns::View(moved).setFrame(base::DoubleRect(30, 10, 50, 50));
    // Registering the same view again replaces its start with the current frame. It does not add a
    // second entry.
    transaction.registerView(objc::handleOf(moved));  // the start is now x 30
    // A repeated registration does not retain the view again.
    EXPECT_EQ(ns::View(moved).retainCount(), retainsBefore + 1) << "one retain per view";
    ns::View(moved).setFrame(base::DoubleRect(90, 10, 50, 50));
    // Only the low byte of the flags counts. 256 has a zero low byte, so this unchanged view adds
    // nothing to the group.
    transaction.registerView(objc::handleOf(flaggedHigh), 256);  // low byte 0: nothing asked
  }
  EXPECT_EQ(frameOf(moved).x(), 30) << "put back to the second registration's frame";
  ASSERT_EQ(TKControlAnimator::queuedGroupCount(), 1u);
  ASSERT_TRUE(runLoopUntil([&] { return TKControlAnimator::runningGroupCount() == 0 &&
                                        TKControlAnimator::queuedGroupCount() == 0; }));
  EXPECT_EQ(frameOf(moved).x(), 90);
  // The transaction releases its retain once the group has started.
  EXPECT_EQ(ns::View(moved).retainCount(), retainsBefore) << "given back once the group started";
}

}  // namespace
}  // namespace services
