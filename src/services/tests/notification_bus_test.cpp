/*
 * Exercises the notification bus alone on a fake loop that supplies its timers, so deliveries
 * happen only when a case advances the loop. The fixture wires the bus's hooks to record log lines
 * and rethrown failures, and every recorder appends to one shared log. This lets each case assert
 * who heard what, and in what order. Cases cover deferred delivery, the name table, listener
 * order, weak holding, changes made during delivery, and how listener failures are split between
 * the failure hook and the log.
 */
#include "FakeLoop.h"
#include "services/NotificationBus.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace services {
namespace {

using namespace std::chrono_literals;

struct Heard {
  std::string who;
  std::string name;
  Variant value1;
};

class Recorder : public tkNotificationListener {
 public:
  Recorder(std::string who, std::vector<Heard>& log) : who_(std::move(who)), log_(log) {}
  void notificationReceived(const std::string& name, const Variant& value1, const Variant&) override {
    log_.push_back({who_, name, value1});
    if (onMessage) onMessage(name);
  }
  std::function<void(const std::string&)> onMessage;

 private:
  std::string who_;
  std::vector<Heard>& log_;
};

class notification_bus : public ::testing::Test {
 protected:
  test::FakeLoop loop;
  std::vector<std::string> logLines;
  std::vector<std::string> failures;
  // Hooks are given in order: the fake loop's timer factory, a log sink, and a failure sink that
  // rethrows the captured exception to store its message; only std::exception types are caught
  // there.
  NotificationBus bus{NotificationBus::Hooks{
      loop.timerFactory(), [this](const std::string& line) { logLines.push_back(line); },
      [this](std::exception_ptr failure) {
        try {
          std::rethrow_exception(failure);
        } catch (const std::exception& e) {
          failures.push_back(e.what());
        }
      }}};
  std::vector<Heard> heard;

  // Registers a new recorder that writes to heard; the caller keeps ownership, and the bus alone
  // would let it be destroyed.
  std::shared_ptr<Recorder> listener(const std::string& who, std::vector<std::string> names) {
    auto r = std::make_shared<Recorder>(who, heard);
    bus.listen(r, names);
    return r;
  }
  std::vector<std::string> whoHeard() const {
    std::vector<std::string> who;
    for (const auto& h : heard) who.push_back(h.who + ":" + h.name);
    return who;
  }
};

// No listener has registered yet, so the bus has no name table and drops the message instead of
// holding it for A.
TEST_F(notification_bus, message_before_any_listener_is_lost) {
  bus.send("app.appearanceChanged", {}, {});
  loop.advance(1ms);
  auto a = listener("A", {"app.appearanceChanged"});
  loop.advance(5ms);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(bus.queuedCount(), 0u);
}

TEST_F(notification_bus, delivery_is_deferred_to_the_timer_and_in_order_sent) {
  auto a = listener("A", {"one"});
  // A second listen adds a name to the same listener; both messages arrive in send order in one
  // timer pass, after which the timer is disarmed.
  bus.listen(a, {"two"});
  bus.send("one", 1, {});
  bus.send("two", 2, {});
  EXPECT_TRUE(heard.empty()) << "send must never deliver synchronously";
  EXPECT_TRUE(bus.timerArmed());
  loop.advance(1ms);
  EXPECT_EQ(whoHeard(), (std::vector<std::string>{"A:one", "A:two"}));
  EXPECT_FALSE(bus.timerArmed());
}

TEST_F(notification_bus, message_nobody_listens_to_is_discarded_once_a_table_exists) {
  auto a = listener("A", {"one"});
  bus.send("nobody", {}, {});
  loop.advance(2ms);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(bus.queuedCount(), 0u);
}

// The reply is queued during delivery and served in the same pass, after the already queued
// "second", so no new timer is armed.
TEST_F(notification_bus, message_sent_by_a_listener_comes_in_the_same_pass_after_the_queue) {
  auto a = listener("A", {"first", "second", "reply"});
  a->onMessage = [this](const std::string& name) {
    if (name == "first") bus.send("reply", {}, {});
  };
  bus.send("first", {}, {});
  bus.send("second", {}, {});
  loop.advance(1ms);
  EXPECT_EQ(whoHeard(), (std::vector<std::string>{"A:first", "A:second", "A:reply"}));
  EXPECT_FALSE(bus.timerArmed());
}

TEST_F(notification_bus, listening_twice_keeps_one_entry) {
  auto a = listener("A", {"n"});
  bus.listen(a, {"n"});
  EXPECT_EQ(bus.entryCount("n"), 1u);
  bus.send("n", {}, {});
  loop.advance(1ms);
  EXPECT_EQ(heard.size(), 1u);
}

// Stopping and listening again moves A behind B.
TEST_F(notification_bus, listening_again_moves_to_the_end_of_the_order) {
  auto a = listener("A", {"n"});
  auto b = listener("B", {"n"});
  bus.stopListening(a.get());
  bus.listen(a, {"n"});
  bus.send("n", {}, {});
  loop.advance(1ms);
  EXPECT_EQ(whoHeard(), (std::vector<std::string>{"B:n", "A:n"}));
}

// The dead listener's entry stays (count 2), and skipping it writes nothing to the log.
TEST_F(notification_bus, destroyed_listener_is_skipped_silently_and_its_entry_stays) {
  auto a = listener("A", {"n"});
  auto b = listener("B", {"n"});
  a.reset();
  bus.send("n", {}, {});
  loop.advance(1ms);
  EXPECT_EQ(whoHeard(), (std::vector<std::string>{"B:n"}));
  EXPECT_EQ(bus.entryCount("n"), 2u);
  EXPECT_TRUE(logLines.empty());
}

// Stopping clears the entry but leaves the name in the table, so the send is accepted and then
// reaches no one.
TEST_F(notification_bus, name_stays_known_after_its_last_listener_stops) {
  auto a = listener("A", {"n"});
  bus.stopListening(a.get());
  EXPECT_TRUE(bus.knowsName("n"));
  EXPECT_EQ(bus.entryCount("n"), 0u);
  bus.send("n", {}, {});
  loop.advance(1ms);
  EXPECT_TRUE(heard.empty());
}

// A removes itself during delivery: B and C still hear the message, and the entry count drops to
// 2.
TEST_F(notification_bus, listener_that_stops_while_receiving_does_not_cost_the_next_one_its_message) {
  auto a = listener("A", {"n"});
  auto b = listener("B", {"n"});
  auto c = listener("C", {"n"});
  a->onMessage = [this, &a](const std::string&) { bus.stopListening(a.get()); };
  bus.send("n", {}, {});
  loop.advance(1ms);
  EXPECT_EQ(whoHeard(), (std::vector<std::string>{"A:n", "B:n", "C:n"}));
  EXPECT_TRUE(logLines.empty());
  EXPECT_EQ(bus.entryCount("n"), 2u);
}

// L joins while A receives the first message. It misses that message but hears the second, which
// was already queued, so listeners are read as each message is delivered.
TEST_F(notification_bus, listener_added_during_delivery_gets_only_later_messages) {
  std::shared_ptr<Recorder> late;
  auto a = listener("A", {"n"});
  a->onMessage = [&](const std::string&) {
    if (!late) late = listener("L", {"n"});
  };
  bus.send("n", 1, {});
  bus.send("n", 2, {});
  loop.advance(1ms);
  EXPECT_EQ(whoHeard(), (std::vector<std::string>{"A:n", "A:n", "L:n"}));
}

// The runtime_error goes to the failure hook, B still hears n, and the queue goes on to m.
TEST_F(notification_bus, failing_listener_neither_stops_the_others_nor_the_queue) {
  auto a = listener("A", {"n", "m"});
  auto b = listener("B", {"n"});
  a->onMessage = [](const std::string& name) {
    if (name == "n") throw std::runtime_error("listener broke");
  };
  bus.send("n", {}, {});
  bus.send("m", {}, {});
  loop.advance(1ms);
  EXPECT_EQ(whoHeard(), (std::vector<std::string>{"A:n", "B:n", "A:m"}));
  EXPECT_EQ(failures, (std::vector<std::string>{"listener broke"}));
  EXPECT_EQ(bus.queuedCount(), 0u);
}

// An out_of_range is handled apart: it is written to the log with this prefix and not passed to
// the failure hook.
TEST_F(notification_bus, out_of_bounds_failure_of_a_listener_is_logged_and_delivery_goes_on) {
  auto a = listener("A", {"n"});
  auto b = listener("B", {"n"});
  a->onMessage = [](const std::string&) { throw std::out_of_range("index 3 of 2"); };
  bus.send("n", {}, {});
  loop.advance(1ms);
  EXPECT_EQ(whoHeard(), (std::vector<std::string>{"A:n", "B:n"}));
  EXPECT_EQ(logLines, (std::vector<std::string>{
                          "tkNotificationCenter.timerFired error while distributing message: index 3 of 2"}));
  EXPECT_TRUE(failures.empty());
}

TEST_F(notification_bus, values_reach_the_listener_untouched) {
  auto a = listener("A", {"n"});
  // A structure as the first value and a bool as the second pass through the queue; the
  // structure's name and bytes arrive unchanged.
  bus.send("n", Variant::structure("Foundation.NSSize", {1, 2, 3}), true);
  loop.advance(1ms);
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_NE(heard[0].value1.structureNamed("Foundation.NSSize"), nullptr);
  EXPECT_EQ(heard[0].value1.structureNamed("Foundation.NSSize")->bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace services
