#pragma once
// The hand-over between threads that post system notifications and the main
// loop that delivers them. Pure: the entries are whatever the caller keeps
// (the platform side keeps retained notifications).

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Pelkit {

// Appended to from any thread; the main thread takes everything at once, so
// an entry that arrives while a batch is delivered waits for the next take
// instead of being lost when the batch is cleared.
template <typename Entry>
class NotificationQueue {
 public:
  void push(Entry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }

  std::vector<Entry> takeAll() {
    std::vector<Entry> taken;
    std::lock_guard lock(mutex_);
    taken.swap(entries_);
    return taken;
  }

  // Hands every queued entry to `deliver` in arrival order, including those
  // that arrive while delivering. An entry is destroyed right after its
  // delivery; when `deliver` throws, the rest of that batch is destroyed
  // undelivered and the exception goes on to the caller.
  template <typename Deliver>
  void deliverAll(Deliver&& deliver) {
    for (std::vector<Entry> batch = takeAll(); !batch.empty(); batch = takeAll()) {
      for (Entry& entry : batch) {
        Entry current = std::move(entry);
        deliver(current);
      }
    }
  }

 private:
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Who is called for which notification name, in subscription order. Names
// are matched exactly, as the notification center matches them.
template <typename Handler>
class NotificationDispatchTable {
 public:
  // Adds the handler; true when it is the first one for the name (the
  // caller then registers the name with the notification center).
  bool add(const std::string& name, Handler handler) {
    auto [it, inserted] = handlers_.try_emplace(name);
    it->second.push_back(std::move(handler));
    return inserted;
  }

  // The handlers of the name, or null when nobody subscribed to it.
  const std::vector<Handler>* handlersFor(const std::string& name) const {
    const auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, std::vector<Handler>> handlers_;
};

}  // namespace Pelkit
