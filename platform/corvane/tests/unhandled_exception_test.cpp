/*
 * Checks exceptions that escape callbacks run by the loop. A C++ exception and a native one,
 * thrown from deferred calls, reach the application's UnhandledException handler with their type
 * and message while a repeating timer keeps ticking. A handler that throws is itself contained by
 * runGuarded. CallLater runs its callback from the real main loop once the application has
 * started.
 */
#include "corvane/ApplicationObject.h"
#include "corvane/Exceptions.h"
#include "corvane/Timer.h"
#include "corvane/TopLevelGuard.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"

#include "RunLoopUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Reported {
  std::string type, message;
};

TEST(corvane_unhandled_exception, exception_in_a_timer_reaches_the_application_and_the_loop_keeps_running) {
  crv::Application app;
  std::vector<Reported> reports;
  app.UnhandledException = [&](const std::exception_ptr& error) {
    reports.push_back({crv::exceptionTypeName(error), crv::exceptionMessage(error)});
    return true;
  };
  app.start();
  int ticks = 0;
  crv::CallLater(1, [] { throw crv::NilObjectException("no window"); });
  crv::CallLater(2, [] {
    // A native exception: an index beyond an empty array.
    ns::Array::empty().objectAt(5);
  });
  crv::Timer timer;
  timer.setPeriod(5);
  timer.Action = [&] { ++ticks; };
  timer.setRunMode(crv::Timer::Mode::Multiple);
  // Waiting for three ticks as well as both reports shows that the loop went on running after the
  // exceptions.
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return reports.size() == 2 && ticks >= 3; }));
  EXPECT_EQ(reports[0].type, "crv::NilObjectException");
  EXPECT_EQ(reports[0].message, "no window");
  EXPECT_EQ(reports[1].type, "NSRangeException");
}

TEST(corvane_unhandled_exception, a_failing_handler_is_contained) {
  crv::Application app;
  app.UnhandledException = [](const std::exception_ptr&) -> bool { throw std::runtime_error("report failed"); };
  // runGuarded answers false when the call throws, even though the handler throws as well, and a
  // later call that throws nothing still answers true.
  EXPECT_FALSE(crv::runGuarded([] { throw std::logic_error("first"); }));
  EXPECT_TRUE(crv::runGuarded([] {}));
}

TEST(corvane_timer, deferred_calls_run_from_the_real_main_loop) {
  crv::Application app;
  app.start();
  bool ran = false;
  crv::CallLater(5, [&] { ran = true; });
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return ran; }));
}

}  // namespace
