/*
 * Keeps a map from names to weak listener references, created on the first registration, which
 * listen fills and stopListening empties. send only appends to a first in, first out queue and
 * arms a one-shot timer made through the Hooks' factory. timerFired drains the queue and hands
 * each message to a snapshot of the listeners registered under its name. A listener's exception is
 * caught for that listener alone: out-of-bounds failures go to the log hook, others go to the
 * unhandled hook, and delivery goes on.
 */
#include "NotificationBus.h"

#include <stdexcept>

namespace services {

namespace {
// One millisecond, so delivery happens on a later main-loop pass and never inside send.
constexpr std::chrono::milliseconds kDeliveryDelay{1};

// Rethrows the stored exception to read its what() text; a thrown value not derived from
// std::exception gives an empty string.
std::string failureMessage(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return {};
  }
}
}  // namespace

// A test supplied through the hooks takes precedence; without one, only std::out_of_range and its
// subclasses count.
bool NotificationBus::isOutOfBounds(const std::exception_ptr& failure) const {
  if (hooks_.isOutOfBounds) return hooks_.isOutOfBounds(failure);
  try {
    std::rethrow_exception(failure);
  } catch (const std::out_of_range&) {
    return true;
  } catch (...) {
    return false;
  }
}

NotificationBus::NotificationBus(Hooks hooks) : hooks_(std::move(hooks)) {}

NotificationBus::~NotificationBus() = default;

void NotificationBus::listen(const std::shared_ptr<tkNotificationListener>& listener,
                             const std::vector<std::string>& names) {
  if (!listener) return;
  // The bus never owns a listener: once its last shared_ptr goes, lock() returns null and delivery
  // skips the entry.
  std::weak_ptr<tkNotificationListener> reference = listener;
  for (const auto& name : names) registerUnder(name, listener.get(), reference);
}

void NotificationBus::registerUnder(const std::string& name, const tkNotificationListener* listener,
                                    const std::weak_ptr<tkNotificationListener>& reference) {
  // The map comes into being with the first registration and stays even when stopListening empties
  // it, so send queues from then on.
  if (!table_) table_.emplace();
  Entries& entries = (*table_)[name];
  for (const auto& entry : entries) {
    // An entry for the same object ends the call early, so listening twice under a name keeps one
    // entry; expired entries lock to null and never match a live listener.
    if (entry.lock().get() == listener) return;
  }
  entries.push_back(reference);
}

void NotificationBus::stopListening(const tkNotificationListener* listener) {
  if (!table_ || listener == nullptr) return;
  for (auto& [name, entries] : *table_) {
    // Walks from the back so that erasing index i leaves the indices still to visit unchanged;
    // e.g. [A, B, A] loses both A entries. Names whose lists become empty stay in the map.
    for (auto i = entries.size(); i-- > 0;) {
      if (entries[i].lock().get() == listener) entries.erase(entries.begin() + static_cast<long>(i));
    }
  }
}

void NotificationBus::send(const std::string& name, const Variant& value1, const Variant& value2) {
  if (!table_) return;  // nothing has ever listened: the message is lost
  queue_.push_back(Message{"global", name, value1, value2});
  // The timer is made once, on the first send, and the bus owns it, so the captured this lives as
  // long as the timer does.
  if (!timer_) timer_ = hooks_.makeTimer([this] { timerFired(); });
  // Several sends before the timer fires share one delivery pass.
  if (!timer_->armed()) timer_->start(kDeliveryDelay, TimerRuns::Once);
}

void NotificationBus::timerFired() {
  while (!queue_.empty()) {
    // The message leaves the queue before any listener runs, so a listener's
    // own send lands behind every message already waiting.
    Message message = std::move(queue_.front());
    queue_.pop_front();
    // A message of any other kind is taken off the queue and dropped.
    if (message.kind == "global") deliver(message);
  }
  // A send from a listener during the pass may have armed the timer again, but the loop above
  // already delivered that message, so the timer is stopped here.
  if (timer_) timer_->stop();
}

void NotificationBus::deliver(const Message& message) {
  if (!table_) return;
  // A name that nobody listened to is skipped quietly.
  auto found = table_->find(message.name);
  if (found == table_->end()) return;
  // Every listener registered when delivery of this message begins receives
  // it, whatever the listeners do to the registrations meanwhile.
  const Entries snapshot = found->second;
  for (const auto& entry : snapshot) {
    // Expired references are skipped but stay in the map.
    if (auto listener = entry.lock()) deliverTo(*listener, message);
  }
}

void NotificationBus::deliverTo(tkNotificationListener& listener, const Message& message) {
  try {
    listener.notificationReceived(message.name, message.value1, message.value2);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // An out-of-bounds failure is only written to the log, and only when a log hook exists; with
    // no unhandled hook, other failures are silently dropped.
    if (isOutOfBounds(failure)) {
      if (hooks_.log) {
        hooks_.log(std::string("tkNotificationCenter.timerFired error while distributing message: ") +
                   failureMessage(failure));
      }
    } else if (hooks_.unhandled) {
      // One listener's failure must not cost the others their message.
      hooks_.unhandled(failure);
    }
  }
}

bool NotificationBus::knowsName(const std::string& name) const {
  return table_ && table_->count(name) != 0;
}

std::size_t NotificationBus::entryCount(const std::string& name) const {
  if (!table_) return 0;
  auto found = table_->find(name);
  return found == table_->end() ? 0 : found->second.size();
}

bool NotificationBus::timerArmed() const { return timer_ && timer_->armed(); }

}  // namespace services
