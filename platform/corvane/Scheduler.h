#pragma once
// One scheduler for one-shot and repeating timers and deferred calls. It knows
// nothing of the event loop: the main loop (MainLoop.h) arms one native timer
// for nextDue() and calls runDue() when it fires; tests drive it through
// ManualClock.

#include "Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace crv {

class Scheduler {
 public:
  using Id = std::uint64_t;
  using Callback = std::function<void()>;
  // Runs one callback; the main loop puts its top-level exception guard here.
  using Invoker = std::function<void(const Callback&)>;
  // Told whenever the earliest due time may have changed (none: nothing scheduled).
  using WakeHandler = std::function<void(std::optional<std::int64_t> due)>;

  explicit Scheduler(const Clock& clock);
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Schedules `callback` after `delayMs` (negative counts as 0); with a period
  // above 0 it repeats every `periodMs` after that. Answers its id (never 0).
  Id schedule(std::int64_t delayMs, std::int64_t periodMs, Callback callback);
  // Removes a scheduled callback; false when it was not scheduled. A callback
  // may cancel itself or others while it runs.
  bool cancel(Id id);
  bool isScheduled(Id id) const;
  std::size_t size() const { return entries_.size(); }

  // Runs every callback due at the clock's now, earliest first (ties in the
  // order they were scheduled). A repeating callback is rescheduled before it
  // runs, from its due time; callbacks added while running wait for their
  // own due time.
  void runDue();
  std::optional<std::int64_t> nextDue() const;

  const Clock& clock() const { return *clock_; }
  // Replaces the clock (ManualClock does this); due times already set stay.
  void setClock(const Clock& clock);
  void setInvoker(Invoker invoker) { invoker_ = std::move(invoker); }
  void setWakeHandler(WakeHandler handler);

 private:
  struct Entry {
    std::int64_t due;
    std::int64_t period;
    Callback callback;
  };
  void notifyWake();

  const Clock* clock_;
  Invoker invoker_;
  WakeHandler wake_;
  Id nextId_ = 1;
  std::map<Id, Entry> entries_;
  // Key: (due, sequence) so equal due times keep their order.
  std::multimap<std::pair<std::int64_t, std::uint64_t>, Id> order_;
  std::uint64_t sequence_ = 0;
  bool running_ = false;
};

}  // namespace crv
