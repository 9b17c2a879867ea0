// The launched application's run loop holds no timer of GNUstep's that fires
// whether anything changed or not, and a settings change made by another
// program still reaches the running one, at once instead of within 30 s.
#include "macos/QuietRunLoop.h"

#include "IsolatedSettings.h"
#include "RunLoopUntil.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Process.h"
#include "objc/ns/RunLoop.h"
#include "objc/ns/String.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr const char* kKey = "fakeNotch.screenIndex";

// Seconds until the loop would wake in `mode` with nothing happening; a day
// when nothing is due.
double secondsToNextWake(const char* mode) {
  objc::AutoreleasePool pool;
  const id until = ns::RunLoop::current().limitDate(mode);
  if (until == nil) return 86400;
  return ns::Date(until).timeIntervalSince1970() - ns::Date::fromNow(0).timeIntervalSince1970();
}

// The settings file of this process as another program writes it: a new
// file moved into place, as GNUstep and the defaults tool do, with the value
// a number in GNUstep's text form.
void writeAsAnotherProgram(long value) {
  objc::AutoreleasePool pool;
  const std::string process = ns::ProcessInfo::current().processName();
  const auto folder = skelby::test::testRoot() / "home" / "GNUstep" / "Defaults";
  std::filesystem::create_directories(folder);
  const auto next = folder / (process + ".next");
  {
    std::FILE* file = std::fopen(next.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fprintf(file, "{ \"%s\" = <*I%ld>; }\n", kKey, value);
    std::fclose(file);
  }
  std::filesystem::rename(next, folder / (process + ".plist"));
}

long current() {
  objc::AutoreleasePool pool;
  const std::optional<ns::Number> stored = ns::UserDefaults::standard().numberForKey(kKey);
  return stored ? stored->integerValue() : 0;
}

TEST(macos_quiet_run_loop, nothing_wakes_the_idle_loop_and_other_programs_settings_arrive_at_once) {
  const ns::Application app = ns::Application::shared();
  app.finishLaunching();
  ASSERT_LT(secondsToNextWake(ns::kDefaultRunLoopMode), 31) << "GNUstep's periodic timers are there to stop";
  macos::quietenPeriodicTimers();
  for (const char* mode : ns::commonLoopModes()) EXPECT_GT(secondsToNextWake(mode), 3600) << mode;

  ASSERT_EQ(current(), 0);
  writeAsAnotherProgram(1);
  EXPECT_TRUE(skelby::test::runLoopUntil([] { return current() == 1; }, std::chrono::seconds(10)));
  writeAsAnotherProgram(2);
  EXPECT_TRUE(skelby::test::runLoopUntil([] { return current() == 2; }, std::chrono::seconds(10)));
  for (const char* mode : ns::commonLoopModes()) EXPECT_GT(secondsToNextWake(mode), 3600) << mode;
}

}  // namespace
