/*
 * Tests the scheduler while a manual clock drives it. Timers fire in due order, and ties fire in
 * the order they were scheduled. Repeating timers keep their period. Scheduling and cancelling
 * from inside a callback act as the cases below check. The loop is told the earliest due time, and
 * an invoker wraps each callback. Driven builds a scheduler on the steady clock and then a manual
 * clock given 1000 as its start. The scheduler uses that manual clock while it lives, and note()
 * logs each firing as a name plus the milliseconds since that start.
 */
#include "corvane/ManualClock.h"
#include "corvane/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Member order matters: members are built in declaration order, so the scheduler finds the real
// clock built and the manual clock finds the scheduler. They are destroyed in reverse, so the
// manual clock goes first.
struct Driven {
  crv::SteadyClock real;
  crv::Scheduler scheduler{real};
  crv::ManualClock clock{scheduler, 1000};
  std::vector<std::string> log;
  auto note(std::string what) {
    // The expected logs read "a@10", not "a@25", after advance(25). So while a callback runs,
    // nowMs() reads that callback's due time, and subtracting the start of 1000 leaves 10.
    return [this, what] { log.push_back(what + "@" + std::to_string(clock.nowMs() - 1000)); };
  }
};

TEST(corvane_scheduler, fires_timers_in_due_order_with_ties_in_scheduling_order) {
  Driven d;
  d.scheduler.schedule(30, 0, d.note("c"));
  d.scheduler.schedule(10, 0, d.note("a"));
  d.scheduler.schedule(30, 0, d.note("d"));
  d.scheduler.schedule(20, 0, d.note("b"));
  // Only the timers due at 10 and 20 fire; c and d, both due at 30, wait.
  d.clock.advance(25);
  EXPECT_EQ(d.log, (std::vector<std::string>{"a@10", "b@20"}));
  d.clock.advance(100);
  // c comes before d because timers with equal due times fire in the order they were scheduled.
  EXPECT_EQ(d.log, (std::vector<std::string>{"a@10", "b@20", "c@30", "d@30"}));
  EXPECT_EQ(d.scheduler.size(), 0u);
  EXPECT_FALSE(d.scheduler.nextDue());
}

TEST(corvane_scheduler, one_shot_fires_once_and_repeating_keeps_its_period) {
  Driven d;
  d.scheduler.schedule(50, 0, d.note("once"));
  // First due at 20 ms and then every 20 ms, so the one-shot at 50 falls between the ticks at 40
  // and 60.
  d.scheduler.schedule(20, 20, d.note("tick"));
  d.clock.advance(100);
  EXPECT_EQ(d.log, (std::vector<std::string>{"tick@20", "tick@40", "once@50", "tick@60", "tick@80",
                                             "tick@100"}));
  // Only the repeating timer is left.
  EXPECT_EQ(d.scheduler.size(), 1u);
}

TEST(corvane_scheduler, deferred_call_made_inside_a_callback_runs_later_not_inside) {
  Driven d;
  bool innerRan = false;
  d.scheduler.schedule(0, 0, [&] {
    d.scheduler.schedule(0, 0, [&] { innerRan = true; });
    // Running the due callbacks again from inside does not re-enter.
    d.scheduler.runDue();
    EXPECT_FALSE(innerRan);
  });
  // The outer callback runs; the inner one it scheduled stays queued although it is already due.
  d.scheduler.runDue();
  EXPECT_FALSE(innerRan);
  // With a delay of 0, the inner timer is due at the current time.
  EXPECT_EQ(d.scheduler.nextDue(), d.clock.nowMs());
  d.scheduler.runDue();
  EXPECT_TRUE(innerRan);
}

TEST(corvane_scheduler, cancelling_inside_a_callback_stops_self_and_others) {
  Driven d;
  crv::Scheduler::Id repeating = 0, later = 0;
  int ticks = 0;
  repeating = d.scheduler.schedule(10, 10, [&] {
    // The timer cancels itself on its third tick, at 30 ms, so it never ticks at 40.
    if (++ticks == 3) {
      EXPECT_TRUE(d.scheduler.cancel(repeating));
    }
  });
  // This callback was scheduled first, so it runs before `later`, which has the same due time, and
  // cancels it. `later` is assigned before the clock moves, so the reference capture sees its id.
  d.scheduler.schedule(15, 0, [&] { EXPECT_TRUE(d.scheduler.cancel(later)); });
  later = d.scheduler.schedule(15, 0, d.note("cancelled-before-it-ran"));
  d.clock.advance(100);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(d.log.empty());
  // The timer is already cancelled, so cancelling it again answers false.
  EXPECT_FALSE(d.scheduler.cancel(repeating));
  EXPECT_EQ(d.scheduler.size(), 0u);
}

TEST(corvane_scheduler, tells_the_loop_when_the_earliest_due_time_changes) {
  std::vector<std::optional<std::int64_t>> wakes;  // outlives the scheduler's last wake
  Driven d;
  d.scheduler.setWakeHandler([&](std::optional<std::int64_t> due) { wakes.push_back(due); });
  // Drops any report made before the first schedule, so only the reports from schedule and cancel
  // are checked.
  wakes.clear();
  const auto id = d.scheduler.schedule(40, 0, [] {});
  ASSERT_FALSE(wakes.empty());
  EXPECT_EQ(wakes.back(), d.clock.nowMs() + 40);
  d.scheduler.cancel(id);
  EXPECT_EQ(wakes.back(), std::nullopt);  // idle: no timer to arm
}

TEST(corvane_scheduler, invoker_wraps_every_callback) {
  Driven d;
  int wrapped = 0, ran = 0;
  // The invoker gets each due callback to run. This one swallows exceptions, so the throw at 5 ms
  // does not keep the callback at 6 ms from running.
  d.scheduler.setInvoker([&](const crv::Scheduler::Callback& callback) {
    ++wrapped;
    try {
      callback();
    } catch (const std::exception&) {
    }
  });
  d.scheduler.schedule(5, 0, [] { throw std::runtime_error("boom"); });
  d.scheduler.schedule(6, 0, [&] { ++ran; });
  d.clock.advance(10);
  EXPECT_EQ(wrapped, 2);
  EXPECT_EQ(ran, 1);
}

TEST(corvane_scheduler, manual_clock_gives_the_previous_clock_back) {
  crv::SteadyClock real;
  crv::Scheduler scheduler{real};
  {
    // While this manual clock lives, the scheduler reads it; leaving the block destroys it and
    // puts the steady clock back.
    crv::ManualClock clock{scheduler, 5};
    EXPECT_EQ(&scheduler.clock(), &clock);
    EXPECT_TRUE(scheduler.clock().isDriven());
  }
  EXPECT_EQ(&scheduler.clock(), &real);
}

}  // namespace
