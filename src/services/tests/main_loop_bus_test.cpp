// The bus on the real main loop: the class library's scheduler on the native
// run loop, no driven clock.
#include "RunAlone.h"
#include "RunLoopUntil.h"
#include "UnhandledFailures.h"
#include "corvane/ApplicationObject.h"
#include "services/tkNotificationCenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace services {
namespace {

using namespace std::chrono_literals;
using skelby::test::runLoopFor;
using skelby::test::runLoopUntil;

// Everything every listener heard, in the order heard: "who:name:value".
std::vector<std::string> heard;

// Appends each message to the shared heard list, tagged with this listener's name and the first
// value's text. It then runs the optional per-case hook, which lets a case send, stop listening or
// throw from inside delivery.
class BusListener : public tkNotificationListener {
 public:
  explicit BusListener(std::string name) : name_(std::move(name)) {}
  void notificationReceived(const std::string& message, const Variant& value1, const Variant&) override {
    heard.push_back(name_ + ":" + message + ":" + value1.toText());
    if (onMessage) onMessage(message);
  }
  std::function<void(const std::string&)> onMessage;

 private:
  std::string name_;
};

// Creates a listener and registers it for the given names; the caller must keep the returned
// pointer, since the bus does not keep listeners alive.
std::shared_ptr<BusListener> listening(const std::string& name, const std::vector<std::string>& names) {
  auto listener = std::make_shared<BusListener>(name);
  tkNotificationCenter::listen(listener, names);
  return listener;
}

// The first send happens before any name table exists, so it is dropped rather than queued for the
// listener that arrives later.
TEST(main_loop_bus, message_sent_before_anything_listened_is_lost) {
  // Once anything has listened, the bus keeps its names for the process.
  if (tkNotificationCenter::bus().hasNameTable()) {
    // A name table left by an earlier case would hide the behaviour under test, so this case is
    // handed to runCurrentTestAlone instead of running here.
    return skelby::test::runCurrentTestAlone("a message sent before anything ever listened");
  }
  heard.clear();
  tkNotificationCenter::send("app.appearanceChanged", 1);
  auto concealer = listening("C", {"app.appearanceChanged"});
  // Waiting 50 ms on the real run loop gives a deferred delivery of message 1 time to arrive; none
  // should.
  runLoopFor(50ms);
  EXPECT_TRUE(heard.empty());
  tkNotificationCenter::send("app.appearanceChanged", 2);
  ASSERT_TRUE(runLoopUntil([] { return !heard.empty(); }));
  EXPECT_EQ(heard, (std::vector<std::string>{"C:app.appearanceChanged:2"}));
}

TEST(main_loop_bus, messages_arrive_later_first_in_first_out_and_in_listening_order) {
  heard.clear();
  auto prefs = listening("P", {"notchWindow.changedScreens", "app.appearanceChanged"});
  auto notch = listening("N", {"notchWindow.changedScreens"});
  // A message sent by a listener waits behind those already queued.
  prefs->onMessage = [](const std::string& name) {
    if (name == "notchWindow.changedScreens") tkNotificationCenter::send("app.appearanceChanged", 3);
  };
  // Expected order: 1 to P and then N, in listening order, then 2 to P; the 3 that P sends while
  // receiving 1 is queued behind 2.
  tkNotificationCenter::send("notchWindow.changedScreens", 1);
  tkNotificationCenter::send("app.appearanceChanged", 2);
  EXPECT_TRUE(heard.empty()) << "never delivered inside send";
  ASSERT_TRUE(runLoopUntil([] { return heard.size() == 4; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"P:notchWindow.changedScreens:1", "N:notchWindow.changedScreens:1",
                                             "P:app.appearanceChanged:2", "P:app.appearanceChanged:3"}));
  // A further wait shows that nothing more arrives after the four expected deliveries.
  runLoopFor(30ms);
  EXPECT_EQ(heard.size(), 4u);
}

TEST(main_loop_bus, listeners_are_held_weakly_and_a_gone_one_is_skipped) {
  heard.clear();
  auto kept = listening("K", {"n"});
  auto gone = listening("G", {"n"});
  std::weak_ptr<BusListener> watch = gone;
  // Releasing the only strong reference must destroy the listener, which shows the bus holds it
  // weakly.
  gone.reset();
  EXPECT_TRUE(watch.expired()) << "listening must not keep a window alive";
  tkNotificationCenter::send("n", 1);
  ASSERT_TRUE(runLoopUntil([] { return !heard.empty(); }));
  // Gives any late delivery time to show up before the log is compared.
  runLoopFor(20ms);
  EXPECT_EQ(heard, (std::vector<std::string>{"K:n:1"}));
}

TEST(main_loop_bus, listener_that_stops_while_receiving_costs_nobody_the_message) {
  heard.clear();
  auto a = listening("A", {"n"});
  auto b = listening("B", {"n"});
  auto c = listening("C", {"n"});
  // A stops listening from inside its own delivery; B and C must still get the message the bus was
  // handing out.
  a->onMessage = [&a](const std::string&) { tkNotificationCenter::stopListening(a.get()); };
  tkNotificationCenter::send("n", 1);
  ASSERT_TRUE(runLoopUntil([] { return heard.size() >= 3; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"A:n:1", "B:n:1", "C:n:1"}));
}

TEST(main_loop_bus, failing_listener_reaches_the_unhandled_path_and_delivery_goes_on) {
  heard.clear();
  crv::Application application;
  std::vector<std::string> unhandled;
  // Failures that escape a listener go to this application's unhandled path and are collected in
  // unhandled.
  test::collectUnhandled(application, unhandled);
  auto a = listening("A", {"n", "m"});
  auto b = listening("B", {"n"});
  a->onMessage = [](const std::string& name) {
    if (name == "n") throw std::runtime_error("listener broke");
  };
  tkNotificationCenter::send("n", 1);
  tkNotificationCenter::send("m", 2);
  // The two-second limit bounds the wait: the thrown failure must not keep B, or the later message
  // m, from arriving.
  ASSERT_TRUE(runLoopUntil([] { return heard.size() >= 3; }, 2s)) << "the queue is stuck behind the failure";
  EXPECT_EQ(heard, (std::vector<std::string>{"A:n:1", "B:n:1", "A:m:2"}));
  EXPECT_EQ(unhandled, (std::vector<std::string>{"listener broke"}));
}

}  // namespace
}  // namespace services
