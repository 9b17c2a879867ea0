/*
 * Timers and deferred calls run on the main scheduler as a manual clock is advanced, so what fires
 * and when depends only on how far the test moves time. Each action logs its name with the clock's
 * time, and the test compares the log with the expected order. A single timer fires once and turns
 * itself off. A multiple timer repeats until its mode is set to Off, including from inside its own
 * action. A deferred call can be cancelled only once.
 */
#include "corvane/MainLoop.h"
#include "corvane/ManualClock.h"
#include "corvane/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(corvane_timer, single_and_multiple_timers_and_deferred_calls_follow_the_driven_clock) {
  // Built before the timers and CallLater calls, so that all of them follow this clock.
  crv::ManualClock clock(crv::mainScheduler());
  std::vector<std::string> log;
  crv::Timer single, multiple;
  single.setPeriod(50);
  single.Action = [&] { log.push_back("single@" + std::to_string(clock.nowMs())); };
  single.setRunMode(crv::Timer::Mode::Single);
  multiple.setPeriod(30);
  multiple.Action = [&] { log.push_back("multiple@" + std::to_string(clock.nowMs())); };
  multiple.setRunMode(crv::Timer::Mode::Multiple);
  crv::CallLater(10, [&] { log.push_back("later@" + std::to_string(clock.nowMs())); });
  // The handle returned here is what CancelCallLater takes; it answers true only the first time,
  // while the call is still pending.
  const auto cancelled = crv::CallLater(20, [&] { log.push_back("cancelled"); });
  EXPECT_TRUE(crv::CancelCallLater(cancelled));
  EXPECT_FALSE(crv::CancelCallLater(cancelled));

  clock.advance(95);
  // Within 95 ms the 30 ms timer fires at 30, 60 and 90, the 50 ms timer once at 50, and the call
  // deferred by 10 ms at 10; the cancelled call never runs. Entries at different times are logged
  // in time order.
  EXPECT_EQ(log, (std::vector<std::string>{"later@10", "multiple@30", "single@50", "multiple@60", "multiple@90"}));
  EXPECT_EQ(single.RunMode(), crv::Timer::Mode::Off);
  multiple.setRunMode(crv::Timer::Mode::Off);
  clock.advance(100);
  // Once both timers are off, another 100 ms adds nothing, so the log keeps its five entries.
  EXPECT_EQ(log.size(), 5u);
}

TEST(corvane_timer, a_timer_may_stop_itself_from_its_action) {
  crv::ManualClock clock(crv::mainScheduler());
  crv::Timer timer;
  int fired = 0;
  timer.setPeriod(10);
  timer.Action = [&] {
    // Turning the timer off inside its own action works: it fires at 10 and 20 and then stops,
    // even though 100 ms would allow ten periods.
    if (++fired == 2) timer.setRunMode(crv::Timer::Mode::Off);
  };
  timer.setRunMode(crv::Timer::Mode::Multiple);
  clock.advance(100);
  EXPECT_EQ(fired, 2);
}

}  // namespace
