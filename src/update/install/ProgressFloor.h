#pragma once
// Whether a transfer still moves: it has stalled when it received less than
// a floor rate's worth of bytes over the last window of time. One average
// over the whole transfer would cut a slow but steady link and keep waiting
// on a server that sends a byte now and then; a window does neither, and a
// transfer that keeps above the floor ends in a time its size bounds. Pure:
// the time comes in with each sample.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

namespace update {

class ProgressFloor {
 public:
  ProgressFloor(std::chrono::milliseconds window, std::int64_t bytesPerSecond);

  // A new transfer at `now`, with nothing received.
  void start(std::chrono::milliseconds now);
  // Takes the bytes received by `now` (a count that never goes down). Answers
  // what the last window received when that is below minimumBytes (the
  // transfer has stalled); none while it moves, and before one whole window
  // has passed since the start.
  std::optional<std::int64_t> stalled(std::chrono::milliseconds now, std::int64_t received);

  std::chrono::milliseconds window() const { return window_; }
  // What every window must receive: the floor rate over one window.
  std::int64_t minimumBytes() const;

 private:
  struct Sample {
    std::chrono::milliseconds at;
    std::int64_t received;
  };
  std::chrono::milliseconds window_;
  std::int64_t bytesPerSecond_;
  // The newest sample at least one window old, then every later one.
  std::deque<Sample> samples_;
};

}  // namespace update
