// The launched program's sign-up window when its web view fails: the helper
// or the page's process killed leaves the choices on plain buttons, which
// work, and the helper ends with the program, however the program ends. The
// desktop changes none of this: these run on the bare X server only.
#include "ProcessTree.h"
#include "SignUpLaunch.h"

#include <signal.h>

namespace skelby::launch {
namespace {

using sign_up_failures = SignUpLaunchTest;
using mailinglist::test::descendantsNamed;
using mailinglist::test::isRunning;

constexpr const char* kHelper = "SkelbyWebView";
constexpr const char* kPageProcess = "WebKitWebProces";  // as the kernel cuts the name

TEST_F(sign_up_failures, a_killed_helper_or_page_process_leaves_working_plain_buttons) {
  for (const char* killed : {kHelper, kPageProcess}) {
    auto app = start(settings(2), {{"SKELBY_DEBUG_LOG", "1"}});  // the window's log line
    awaitPage(*app);
    const std::set<pid_t> victims = descendantsNamed(app->pid(), killed);
    ASSERT_FALSE(victims.empty()) << killed;
    for (pid_t pid : victims) ::kill(pid, SIGKILL);
    const test::WindowInfo window = awaitPlainButtons(*app);
    clickIn(window, kPlainLaterButton);
    ASSERT_TRUE(windowGone()) << killed << "\n" << app->errorOutput();
    EXPECT_EQ(app->terminate(kExitDeadline), 0) << killed;
  }
}

TEST_F(sign_up_failures, the_helper_and_its_engine_end_with_a_killed_program_even_when_the_helper_is_stuck) {
  auto app = start(settings(2));
  awaitPage(*app);
  const std::set<pid_t> helpers = descendantsNamed(app->pid(), kHelper);
  ASSERT_EQ(helpers.size(), 1u);
  const std::set<pid_t> engine = descendantsNamed(*helpers.begin(), "WebKit");
  ASSERT_FALSE(engine.empty());
  // Stopped, it reads nothing: only being killed ends it.
  ::kill(*helpers.begin(), SIGSTOP);
  app->signal(SIGKILL);
  app->waitForExit(kExitDeadline);
  EXPECT_TRUE(waitUntil([&] { return !isRunning(*helpers.begin()); })) << "the helper outlived the program";
  for (pid_t pid : engine) {
    EXPECT_TRUE(waitUntil([&] { return !isRunning(pid); })) << mailinglist::test::commandOf(pid) << " outlived it";
  }
}

}  // namespace
}  // namespace skelby::launch
