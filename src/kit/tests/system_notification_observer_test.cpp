#include "RunLoopUntil.h"
#include "kit/SystemNotificationObserver.h"

#include "corvane/ApplicationObject.h"
#include "macos/QuietRunLoop.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Process.h"
#include "objc/ns/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Threads not made by the native runtime announce themselves to it, as the
// system's own posting threads are known to it.
extern "C" signed char GSRegisterCurrentThread(void);
extern "C" void GSUnregisterCurrentThread(void);

namespace {

id defaultCenter() { return ns::NotificationCenter::defaultCenter().get(); }

void post(const char* name) {
  objc::AutoreleasePool pool;
  ns::NotificationCenter::defaultCenter().post(name, nil);
}

TEST(system_notification_observer, delivers_later_on_the_main_thread_in_subscription_order) {
  crv::Application application;
  application.start();
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::string> calls;
  bool offMainThread = false;
  const char* kName = "NSPreferredScrollerStyleDidChangeNotification";
  for (const char* who : {"scroller", "gallery"}) {
    Pelkit::NSNotificationCenterAddObserver(objc::handleOf(defaultCenter()), kName,
                                            [&, who](const std::string& name, objc::Handle notification) {
                                              offMainThread |= std::this_thread::get_id() != mainThread;
                                              EXPECT_EQ(name, kName);
                                              EXPECT_NE(notification, 0u);
                                              calls.push_back(who);
                                            });
  }
  post(kName);
  EXPECT_TRUE(calls.empty()) << "handlers must not run inside the post";
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"scroller", "gallery"}));
  EXPECT_FALSE(offMainThread);
  skelby::test::runLoopFor(std::chrono::milliseconds(700));
  EXPECT_EQ(calls.size(), 2u) << "one registration with the center per name";
}

// Subscribed, with a notification delivered and none arriving, the observer
// leaves nothing for the main loop to wake up for: no timer is due (GNUstep's
// own periodic ones ended as the program ends them).
TEST(system_notification_observer, nothing_waits_in_the_loop_while_no_notification_arrives) {
  crv::Application application;
  application.start();
  macos::quietenPeriodicTimers();
  const char* kName = "KitTestQuietNotification";
  int delivered = 0;
  Pelkit::NSNotificationCenterAddObserver(objc::handleOf(defaultCenter()), kName,
                                          [&](const std::string&, objc::Handle) { ++delivered; });
  post(kName);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return delivered == 1; }));
  const double now = ns::Date::fromNow(0).timeIntervalSince1970();
  for (const char* mode : ns::commonLoopModes()) {
    const id until = ns::RunLoop::current().limitDate(mode);
    if (until != nil) {
      EXPECT_GT(ns::Date(until).timeIntervalSince1970() - now, 3600) << mode;
    }
  }
}

// A registration that the center refuses leaves nothing recorded: the next
// subscription to the name registers it again, and only handlers whose
// registration stood are called.
TEST(system_notification_observer, refused_registration_is_asked_for_again) {
  crv::Application application;
  application.start();
  const char* kName = "KitTestRefusedFirstNotification";
  objc::Ref refusingCenter = objc::Ref::adopt(objc::allocInit("NSObject"));  // answers no addObserver:...
  std::vector<std::string> calls;
  EXPECT_ANY_THROW(Pelkit::NSNotificationCenterAddObserver(
      refusingCenter.handle(), kName, [&](const std::string&, objc::Handle) { calls.push_back("refused"); }));
  Pelkit::NSNotificationCenterAddObserver(objc::handleOf(defaultCenter()), kName,
                                          [&](const std::string&, objc::Handle) { calls.push_back("registered"); });
  post(kName);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return !calls.empty(); }));
  skelby::test::runLoopFor(std::chrono::milliseconds(600));
  EXPECT_EQ(calls, (std::vector<std::string>{"registered"}));
}

// Notifications posted from several threads while the main loop delivers
// are all delivered, none twice.
TEST(system_notification_observer, concurrent_posts_are_not_lost) {
  crv::Application application;
  application.start();
  const char* kName = "KitTestConcurrentNotification";
  int delivered = 0;
  Pelkit::NSNotificationCenterAddObserver(objc::handleOf(defaultCenter()), kName,
                                          [&](const std::string&, objc::Handle) { ++delivered; });
  constexpr int kThreads = 4, kEach = 250;
  std::atomic<int> finished{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&] {
      GSRegisterCurrentThread();
      for (int i = 0; i < kEach; ++i) post(kName);
      GSUnregisterCurrentThread();
      ++finished;
    });
  }
  while (finished < kThreads) Pelkit::NSNotificationObserverCheckMessages();
  for (auto& poster : posters) poster.join();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return delivered == kThreads * kEach; }));
  skelby::test::runLoopFor(std::chrono::milliseconds(600));
  EXPECT_EQ(delivered, kThreads * kEach);
}

}  // namespace
