// The program ends cleanly whatever the main loop still has to do: the
// process-wide objects that timers reach are still there when the bus and
// the other long-lived objects let go of their timers at exit.
#include "ShellTestSupport.h"
#include "services/tkNotificationCenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(program_exit, ends_cleanly_with_a_bus_message_still_queued) {
  // In a new process of the test program, so that the bus is the first of the
  // long-lived objects, as in a program that listens before any timer runs.
  // Not a fork of this process: after earlier cases it holds X connections,
  // which a forked child would share and shut down as its exit handlers run.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto listener = std::make_shared<shell::test::RecordingListener>();
        services::tkNotificationCenter::listen(listener, {"app.appearanceChanged"});
        services::tkNotificationCenter::send("app.appearanceChanged");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}
