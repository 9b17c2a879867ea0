#pragma once
// When a quit request from outside (SIGTERM, SIGINT, SIGHUP) must have been
// served. The main loop serves it, but a main loop held up (inside GNUstep,
// waiting on the X server or a service that does not answer) would serve it
// never: past the deadline the process ends without the loop. Times are
// milliseconds of one steady clock.

#include <chrono>
#include <cstdint>
#include <optional>

namespace crv {

class QuitDeadline {
 public:
  // The main loop must start to quit within the first, and the program must
  // have ended within the second, both counted from the first request. A
  // healthy program on a busy machine stays well inside them (a launch that
  // paints holds its loop up for seconds there); past them, its settings are
  // no longer worth the wait the user is kept in.
  static constexpr std::chrono::milliseconds kAnswer{10000};
  static constexpr std::chrono::milliseconds kEnd{20000};

  // A quit request arrived; a later one keeps the first one's time.
  void requested(std::int64_t nowMs);
  // The main loop has started to quit.
  void answered();
  // The program refused to quit (a window would not close): it goes on
  // running, and no deadline holds until the next request.
  void refused();

  // Milliseconds until the deadline that holds now; none while there is no
  // request; 0 once it has passed.
  std::optional<std::int64_t> untilDue(std::int64_t nowMs) const;
  bool overdue(std::int64_t nowMs) const { return untilDue(nowMs) == 0; }

 private:
  std::optional<std::int64_t> requestedAt_;
  bool answered_ = false;
};

}  // namespace crv
