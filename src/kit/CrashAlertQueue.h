#pragma once
// One crash alert at a time. A report that comes in while an alert is open
// waits for it to close instead of stacking a second modal alert on top; the
// same report coming in again while it waits is not queued twice. Pure.

#include <deque>
#include <optional>
#include <string>

namespace Pelkit {

struct PendingCrashAlert {
  std::string reportText;
  std::string vendorName;
  std::string supportAddress;
};

class CrashAlertQueue {
 public:
  // True when no alert is open: the caller shows this one now and then asks
  // next() until it answers none. False when it was left waiting.
  bool offer(PendingCrashAlert alert) {
    if (showing_) {
      for (const auto& waiting : waiting_) {
        if (waiting.reportText == alert.reportText) return false;
      }
      waiting_.push_back(std::move(alert));
      return false;
    }
    showing_ = true;
    return true;
  }

  // After the open alert closed: the next waiting alert, or none (and then no
  // alert counts as open any more).
  std::optional<PendingCrashAlert> next() {
    if (waiting_.empty()) {
      showing_ = false;
      return std::nullopt;
    }
    PendingCrashAlert alert = std::move(waiting_.front());
    waiting_.pop_front();
    return alert;
  }

  bool showing() const { return showing_; }
  std::size_t waitingCount() const { return waiting_.size(); }

 private:
  bool showing_ = false;
  std::deque<PendingCrashAlert> waiting_;
};

}  // namespace Pelkit
