// The preferred scroll bar style follows the desktop's overlay-scrolling
// setting, kept here in a settings file of the test's own, and a change of
// that setting is announced on the main thread.
#include "macos/ScrollerStylePreference.h"

#include "RunAlone.h"
#include "RunLoopUntil.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Scroller.h"
#include "objc/ns/Thread.h"
#include "DesktopSettings.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <filesystem>

namespace macos {
namespace {


const pthread_t mainThread = pthread_self();
int announcements = 0;
int offMainThread = 0;

long threadCount() {
  long count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

void announced(id, SEL, id) {
  ++announcements;
  if (!pthread_equal(pthread_self(), mainThread)) ++offMainThread;
}

class scroller_style_preference : public ::testing::Test {
 protected:
  void SetUp() override {
    announcements = 0;  // what earlier cases of the process heard
    offMainThread = 0;
    ns::Application::shared();
    Class cls = objc::ClassBuilder("SkelbyScrollerStyleWatcher", "NSObject")
                    .method("announced:", &announced)
                    .build();
    observer_ = objc::Ref::adopt(objc::allocInit(cls));
    ns::NotificationCenter::defaultCenter().addObserver(observer_.get(), objc::sel("announced:"),
                                                        "NSPreferredScrollerStyleDidChangeNotification", nil);
  }
  void TearDown() override { ns::NotificationCenter::defaultCenter().removeObserver(observer_.get()); }

  static long preferred() { return ns::Scroller::preferredScrollerStyle(); }
  void store(bool overlay) { desktop_.store("overlay-scrolling", overlay); }

  skelby::test::DesktopSettings desktop_;
  objc::Ref observer_;
};

TEST_F(scroller_style_preference, answers_gnustep_until_installed_then_follows_the_desktop) {
  // The preference installs, and its watch starts, once per process.
  if (!skelby::test::firstCaseOfProcess()) return skelby::test::runCurrentTestAlone("the preference never installed");
  store(false);
  objc::AutoreleasePool pool;
  EXPECT_EQ(preferred(), 0);
  store(true);
  EXPECT_EQ(preferred(), 0) << "GNUstep's own answer is fixed";
  installScrollerStylePreference();
  EXPECT_EQ(preferred(), 1);
}

TEST_F(scroller_style_preference, a_change_is_announced_once_on_the_main_thread) {
  // The preference installs, and its watch starts, once per process.
  if (!skelby::test::firstCaseOfProcess()) return skelby::test::runCurrentTestAlone("the watch started by this case");
  store(false);
  installScrollerStylePreference();
  objc::AutoreleasePool pool;
  ASSERT_EQ(preferred(), 0);  // the first question starts the watch
  skelby::test::runLoopFor(std::chrono::milliseconds(300));
  ASSERT_EQ(announcements, 0);

  store(true);
  ASSERT_TRUE(skelby::test::runLoopUntil([] { return announcements > 0; }, std::chrono::seconds(10)));
  EXPECT_EQ(preferred(), 1);
  store(false);
  ASSERT_TRUE(skelby::test::runLoopUntil([] { return announcements > 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(preferred(), 0);
  EXPECT_EQ(offMainThread, 0);
}

// The watch is the run loop's: neither the question nor a change starts a
// thread (GNUstep's locks stay the no-ops of a single-threaded program).
TEST_F(scroller_style_preference, watching_starts_no_thread) {
  store(false);
  installScrollerStylePreference();
  objc::AutoreleasePool pool;
  const long before = threadCount();
  ASSERT_EQ(preferred(), 0);
  store(true);
  ASSERT_TRUE(skelby::test::runLoopUntil([] { return preferred() == 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(threadCount(), before);
  EXPECT_FALSE(ns::Thread::isMultiThreaded());
}

// A new user's store is made by the first change: the folder that appears
// then is watched as well.
TEST_F(scroller_style_preference, a_change_in_a_store_made_later_is_announced) {
  store(false);
  installScrollerStylePreference();
  objc::AutoreleasePool pool;
  ASSERT_EQ(preferred(), 0);
  skelby::test::runLoopFor(std::chrono::milliseconds(100));  // earlier tests' changes heard
  const int before = announcements;
  std::filesystem::remove_all(desktop_.folder());
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return announcements > before; }, std::chrono::seconds(10)))
      << "the store gone: the desktop's default, overlay";
  EXPECT_EQ(preferred(), 1);
  std::filesystem::create_directories(desktop_.folder());
  store(false);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return announcements > before + 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(preferred(), 0);
}

TEST_F(scroller_style_preference, the_desktops_default_is_overlay) {
  installScrollerStylePreference();
  objc::AutoreleasePool pool;
  EXPECT_EQ(preferred(), 1) << "no setting stored: the desktop's default";
}

}  // namespace
}  // namespace macos
