// Programs started by the kit report how they ended even where GNUstep
// collects every child that ends (as it does, from the main loop, once it
// has run a task of its own such as its notification server).
#include "RunLoop.h"
#include "kit/ChildProcess.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <vector>

namespace {

// Runs a task through GNUstep, which from then on collects ended children.
void letGnustepCollectChildren() {
  objc::AutoreleasePool pool;
  id arguments = objc::send<id, id>(objc::classObject("NSArray"), "arrayWithObject:", objc::nsString("0"));
  id task = objc::send<id, id, id>(objc::classObject("NSTask"), "launchedTaskWithLaunchPath:arguments:",
                                   objc::nsString("/bin/sleep"), arguments);
  objc::send<void>(task, "waitUntilExit");
}

TEST(child_process, exit_statuses_reach_the_watcher_while_gnustep_collects_children) {
  letGnustepCollectChildren();
  // Each program ends while the main loop runs, as a desktop opener that
  // fails at once does; GNUstep's collecting gets the chance every time.
  constexpr std::size_t kPrograms = 20;
  std::vector<int> statuses;
  for (std::size_t i = 0; i < kPrograms; ++i) {
    ASSERT_EQ(Pelkit::launchWatched("/bin/sh", {"-c", "exit 3"}, [&](int status) { statuses.push_back(status); }), 0);
    skelby::test::runLoopFor(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return statuses.size() == kPrograms; }))
      << statuses.size() << " of " << kPrograms << " programs were reported";
  for (int status : statuses) {
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
  }
}

TEST(child_process, output_arguments_and_starting_failures) {
  letGnustepCollectChildren();
  EXPECT_EQ(Pelkit::runAndCapture("printf", {"%s|", "a b", "$(c)"}), std::optional<std::string>("a b|$(c)|"));
  EXPECT_EQ(Pelkit::runAndCapture("/bin/sh", {"-c", "echo partial; exit 1"}), std::nullopt);
  EXPECT_EQ(Pelkit::launchWatched("no-such-program-here", {}, nullptr), ENOENT);
  EXPECT_EQ(Pelkit::launchDetached("/", {}), EACCES);
}

}  // namespace
