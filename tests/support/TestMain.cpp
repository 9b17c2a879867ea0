// The one main of every test program: private settings first, then the X
// server and the desktop the test runs on, then GoogleTest.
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
#include <optional>

namespace {

// Listing the tests (as CTest does to discover them) needs no desktop.
bool onlyListing(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
  }
  return false;
}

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
  // Tests read the debug log's lines from standard error.
  setenv("SKELBY_DEBUG_LOG", "1", 0);
  if (!skelby::test::startIsolated(argv)) {
    std::perror("test main: cannot start in a private settings folder");
    return 1;
  }
  skelby::test::IsolatedSettings settings;
  // Before anything connects to X: the class library asks which window
  // manager runs when it connects.
  std::optional<skelby::test::DesktopSession> desktop;
  try {
    if (skelby::test::wantsPrivateXServer() && !onlyListing(argc, argv)) {
      skelby::test::startPrivateXServer(settings.root() / "x-server");
    }
    const skelby::test::Desktop wanted = skelby::test::currentDesktop();
    if (wanted != skelby::test::Desktop::Bare && !onlyListing(argc, argv)) {
      desktop.emplace(wanted, settings.root() / "desktop");
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "test main: %s\n", error.what());
    return 1;
  }
  objc::AutoreleasePool pool;
  // Every message sent through the typed wrappers is checked against the
  // types its receiver declares, so a wrongly typed wrapper fails its users' tests.
  objc::setVerifyMessageTypes(true);
  testing::InitGoogleTest(&argc, argv);
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new NativeExceptionNamer);  // owned by GoogleTest
  if (const auto limit = skelby::test::hangWatchLimit()) listeners.Append(new skelby::test::HangWatch(*limit));
  const int result = RUN_ALL_TESTS();
  if (result != 0) skelby::test::keepFilesOfFailedTest();
  return result;
}
