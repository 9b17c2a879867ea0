#include "StandardErrorCapture.h"
#include "corvane/NativeLog.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern "C" void NSLog(id format, ...);

namespace {

void nsLog(const std::string& line) { NSLog(objc::nsString("%@"), objc::nsString(line)); }

// Which NSLog lines reach the terminal while they are routed to the system
// log: by the debug switch, and by whose line it is.
TEST(corvane_native_log, routed_lines_reach_the_terminal_only_as_the_debug_switch_says) {
  struct Case {
    const char* debugSwitch;  // nullptr: not set
    bool own;
    bool onTerminal;
  };
  const Case cases[] = {
      {nullptr, true, false}, {nullptr, false, false}, {"0", true, false}, {"1", true, true},
      {"1", false, false},    {"all", true, true},     {"all", false, true},
  };
  objc::AutoreleasePool pool;
  for (const Case& c : cases) {
    const std::string label = std::string(c.debugSwitch ? c.debugSwitch : "unset") + (c.own ? ", own" : ", library's");
    if (c.debugSwitch) {
      setenv("SKELBY_DEBUG_LOG", c.debugSwitch, 1);
    } else {
      unsetenv("SKELBY_DEBUG_LOG");
    }
    skelby::test::StandardErrorCapture capture;
    {
      const crv::NativeLogToSystemLog routed;
      if (c.own) {
        const crv::OwnNativeLogLines own;
        nsLog("a line of " + label);
      } else {
        nsLog("a line of " + label);
      }
    }
    const std::string written = capture.text();
    EXPECT_EQ(written.find("a line of " + label) != std::string::npos, c.onTerminal) << label << ": " << written;
  }
  setenv("SKELBY_DEBUG_LOG", "1", 1);
}

// Once the routing ends, GNUstep's own handler writes to standard error again.
TEST(corvane_native_log, the_previous_handler_comes_back) {
  objc::AutoreleasePool pool;
  unsetenv("SKELBY_DEBUG_LOG");
  { const crv::NativeLogToSystemLog routed; }
  skelby::test::StandardErrorCapture capture;
  nsLog("after the routing");
  EXPECT_NE(capture.text().find("after the routing"), std::string::npos);
  setenv("SKELBY_DEBUG_LOG", "1", 1);
}

}  // namespace
