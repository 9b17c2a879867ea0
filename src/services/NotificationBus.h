#pragma once
// The in-program notification bus: names to weakly held listeners, a first
// in, first out queue of messages, and a one-shot main-loop timer that hands
// them out. A message sent before anything has ever listened is dropped.
// Pure: the timer, the log and the unhandled-failure path come in as hooks.

#include "LoopTimer.h"
#include "Variant.h"
#include "tkNotificationListener.h"

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

class NotificationBus {
 public:
  struct Hooks {
    TimerFactory makeTimer;
    std::function<void(const std::string& line)> log;
    // A listener's failure; delivery goes on after it.
    std::function<void(std::exception_ptr failure)> unhandled;
    // Whether a failure is an out-of-bounds one (logged, not reported);
    // std::out_of_range when not given.
    std::function<bool(std::exception_ptr failure)> isOutOfBounds;
  };

  explicit NotificationBus(Hooks hooks);
  NotificationBus(const NotificationBus&) = delete;
  NotificationBus& operator=(const NotificationBus&) = delete;
  ~NotificationBus();

  // Registers one weak reference to the listener under each name, in order.
  void listen(const std::shared_ptr<tkNotificationListener>& listener,
              const std::vector<std::string>& names);
  // Removes the listener from every name.
  void stopListening(const tkNotificationListener* listener);
  // Queues the message for delivery from the main loop; never calls a listener.
  void send(const std::string& name, const Variant& value1, const Variant& value2);
  // The delivery pass: runs from the timer until the queue is empty.
  void timerFired();

  // State, for the owner's tests and diagnostics.
  bool hasNameTable() const { return table_.has_value(); }
  bool knowsName(const std::string& name) const;
  std::size_t entryCount(const std::string& name) const;  // dead entries included
  std::size_t queuedCount() const { return queue_.size(); }
  bool timerArmed() const;

 private:
  struct Message {
    std::string kind;  // always "global": every listener of the name
    std::string name;
    Variant value1;
    Variant value2;
  };
  using Entries = std::vector<std::weak_ptr<tkNotificationListener>>;

  void registerUnder(const std::string& name, const tkNotificationListener* listener,
                     const std::weak_ptr<tkNotificationListener>& reference);
  void deliver(const Message& message);
  void deliverTo(tkNotificationListener& listener, const Message& message);
  bool isOutOfBounds(const std::exception_ptr& failure) const;

  Hooks hooks_;
  std::optional<std::map<std::string, Entries>> table_;
  std::deque<Message> queue_;
  std::unique_ptr<LoopTimer> timer_;
};

}  // namespace services
