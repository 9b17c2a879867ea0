// The one main of every test program: private settings first, then
// GoogleTest, which starts the X server and the desktop the test runs on
// before the first case, unless no case it runs applies on that desktop.
#include "CaseCosts.h"
#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "HangWatch.h"
#include "IsolatedSettings.h"
#include "PrivateXServer.h"

#include "objc/Encoding.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace {

// Starts the X server and the desktop once GoogleTest knows which cases it
// runs (it lists them without set-up), and only when one of them applies on
// that desktop: the others skip before their fixture runs, and their
// fixtures connect to no X server as they are made (currentCaseApplies).
class DesktopEnvironment : public testing::Environment {
 public:
  explicit DesktopEnvironment(std::filesystem::path root) : root_(std::move(root)) {}

  void SetUp() override {
    try {
      const skelby::test::Desktop wanted = skelby::test::currentDesktop();
      if (!skelby::test::wantsPrivateXServer()) return;
      if (!anyCaseAppliesOn(wanted)) {
        // Nothing reaches the display at hand by mistake: it is not this test's.
        unsetenv("DISPLAY");
        return;
      }
      // Before anything connects to X: the class library asks which window
      // manager runs when it connects.
      skelby::test::startPrivateXServer(root_ / "x-server");
      if (wanted != skelby::test::Desktop::Bare) desktop_.emplace(wanted, root_ / "desktop");
    } catch (const std::exception& error) {
      FAIL() << "test main: " << error.what();
    }
  }

  void TearDown() override { desktop_.reset(); }

 private:
  std::filesystem::path root_;
  std::optional<skelby::test::DesktopSession> desktop_;

  static bool anyCaseAppliesOn(skelby::test::Desktop desktop) {
    const testing::UnitTest& program = *testing::UnitTest::GetInstance();
    for (int s = 0; s < program.total_test_suite_count(); ++s) {
      const testing::TestSuite& suite = *program.GetTestSuite(s);
      for (int c = 0; c < suite.total_test_count(); ++c) {
        const testing::TestInfo& testCase = *suite.GetTestInfo(c);
        if (testCase.should_run() && skelby::test::whyNotApplicable(testCase, desktop) == nullptr) return true;
      }
    }
    return false;
  }
};

// A case that does not apply on this desktop reports itself skipped before
// its fixture's set-up.
class SkipWhereNotApplicable : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& testCase) override {
    if (const char* why = skelby::test::whyNotApplicable(testCase, skelby::test::currentDesktop())) {
      GTEST_SKIP() << why;
    }
  }
};

// GoogleTest reports a native exception caught by a test only as an unknown
// C++ exception: this names it.
class NativeExceptionNamer : public testing::EmptyTestEventListener {
  void OnTestPartResult(const testing::TestPartResult& result) override {
    const char* message = result.message();
    if (result.failed() && message != nullptr && std::strstr(message, "Unknown C++ exception") != nullptr) {
      std::fprintf(stderr, "the last native exception raised on the main thread: %s\n",
                   objc::lastRaisedText().c_str());
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const skelby::test::CaseCosts costs;
  // Tests read the debug log's lines from standard error.
  setenv("SKELBY_DEBUG_LOG", "1", 0);
  if (!skelby::test::startIsolated(argv)) {
    std::perror("test main: cannot start in a private settings folder");
    return 1;
  }
  skelby::test::IsolatedSettings settings;
  objc::AutoreleasePool pool;
  // Every message sent through the typed wrappers is checked against the
  // types its receiver declares, so a wrongly typed wrapper fails its users' tests.
  objc::setVerifyMessageTypes(true);
  testing::InitGoogleTest(&argc, argv);
  if (const auto unknown = skelby::test::declarationsNamingNoCase(); !unknown.empty()) {
    for (const std::string& name : unknown) std::fprintf(stderr, "test main: desktops declared for no case: %s\n", name.c_str());
    return 1;
  }
  skelby::test::listOnlyCasesOfTheDesktopNamedInTheFilter();
  testing::AddGlobalTestEnvironment(new DesktopEnvironment(settings.root()));  // owned by GoogleTest
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new NativeExceptionNamer);  // owned by GoogleTest
  listeners.Append(new SkipWhereNotApplicable);
  if (const auto limit = skelby::test::hangWatchLimit()) listeners.Append(new skelby::test::HangWatch(*limit));
  const int result = RUN_ALL_TESTS();
  if (result != 0) skelby::test::keepFilesOfFailedTest();
  costs.record();
  return result;
}
