#include "Scheduler.h"

#include <algorithm>

namespace crv {

Scheduler::Scheduler(const Clock& clock) : clock_(&clock) {}

Scheduler::Id Scheduler::schedule(std::int64_t delayMs, std::int64_t periodMs, Callback callback) {
  const Id id = nextId_++;
  const std::int64_t due = clock_->nowMs() + std::max<std::int64_t>(delayMs, 0);
  entries_.emplace(id, Entry{due, std::max<std::int64_t>(periodMs, 0), std::move(callback)});
  order_.emplace(std::make_pair(due, sequence_++), id);
  notifyWake();
  return id;
}

bool Scheduler::cancel(Id id) {
  auto found = entries_.find(id);
  if (found == entries_.end()) return false;
  entries_.erase(found);
  // The order entry goes lazily: runDue and nextDue skip ids that are gone.
  notifyWake();
  return true;
}

bool Scheduler::isScheduled(Id id) const { return entries_.count(id) != 0; }

std::optional<std::int64_t> Scheduler::nextDue() const {
  for (const auto& [key, id] : order_) {
    auto found = entries_.find(id);
    if (found != entries_.end() && found->second.due == key.first) return key.first;
  }
  return std::nullopt;
}

void Scheduler::runDue() {
  if (running_) return;  // a nested run loop inside a callback does not re-enter
  running_ = true;
  struct Reset {
    Scheduler& self;
    ~Reset() {
      self.running_ = false;
      self.notifyWake();
    }
  } reset{*this};
  const std::int64_t now = clock_->nowMs();
  // Only what was scheduled before this run began: a deferred call made by a
  // callback waits for the next run, so a callback never re-enters itself.
  const std::uint64_t horizon = sequence_;
  for (;;) {
    auto next = order_.begin();
    while (next != order_.end() && next->first.first <= now) {
      auto entry = entries_.find(next->second);
      if (entry == entries_.end() || entry->second.due != next->first.first) {
        next = order_.erase(next);  // cancelled
        continue;
      }
      if (next->first.second < horizon) break;
      ++next;
    }
    if (next == order_.end() || next->first.first > now) return;

    const Id id = next->second;
    const std::int64_t due = next->first.first;
    order_.erase(next);
    auto entry = entries_.find(id);
    Callback callback;
    if (entry->second.period > 0) {
      // A repeating callback keeps its rhythm, skipping periods it missed.
      std::int64_t following = due + entry->second.period;
      if (following <= now) following = now + entry->second.period;
      entry->second.due = following;
      order_.emplace(std::make_pair(following, sequence_++), id);
      callback = entry->second.callback;
    } else {
      callback = std::move(entry->second.callback);
      entries_.erase(entry);
    }
    if (invoker_) {
      invoker_(callback);
    } else {
      callback();
    }
  }
}

void Scheduler::setClock(const Clock& clock) {
  clock_ = &clock;
  notifyWake();
}

void Scheduler::setWakeHandler(WakeHandler handler) {
  wake_ = std::move(handler);
  notifyWake();
}

void Scheduler::notifyWake() {
  if (wake_ && !running_) wake_(nextDue());
}

}  // namespace crv
