/*
 * Detects a stalled transfer over a sliding time window. start seeds a zero-byte sample. stalled
 * appends each sample and drops the old ones, keeping the newest sample at least one window old as
 * the base. It then compares the bytes received since that base with minimumBytes.
 */
#include "ProgressFloor.h"

namespace update {

ProgressFloor::ProgressFloor(std::chrono::milliseconds window, std::int64_t bytesPerSecond)
    : window_(window), bytesPerSecond_(bytesPerSecond) {}

// Multiplying before dividing keeps short windows exact: 1000 bytes per second over a 30000 ms
// window gives 30000 bytes.
std::int64_t ProgressFloor::minimumBytes() const { return bytesPerSecond_ * window_.count() / 1000; }

void ProgressFloor::start(std::chrono::milliseconds now) {
  samples_.clear();
  samples_.push_back({now, 0});
}

std::optional<std::int64_t> ProgressFloor::stalled(std::chrono::milliseconds now, std::int64_t received) {
  if (samples_.empty()) start(now);
  samples_.push_back({now, received});
  const std::chrono::milliseconds windowStart = now - window_;
  while (samples_.size() > 2 && samples_[1].at <= windowStart) samples_.pop_front();
  // Judged only over a whole window: the base sample must be that old.
  if (samples_.front().at > windowStart) return std::nullopt;
  // With a 30 s window, a base of 5000 bytes 30 s ago and 20000 bytes now, 15000 bytes moved;
  // against a floor of 30000 the transfer is reported stalled with 15000.
  const std::int64_t moved = received - samples_.front().received;
  if (moved < minimumBytes()) return moved;
  return std::nullopt;
}

}  // namespace update
