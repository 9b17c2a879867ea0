/*
 * Keeps the first quit request's time and whether the loop answered; untilDue counts kAnswer from
 * that time before an answer and kEnd after one, and refused clears both.
 */
#include "QuitDeadline.h"

#include <algorithm>

namespace crv {

void QuitDeadline::requested(std::int64_t nowMs) {
  if (!requestedAt_) requestedAt_ = nowMs;
}

// An answer with no pending request is ignored.
void QuitDeadline::answered() {
  if (requestedAt_) answered_ = true;
}

void QuitDeadline::refused() {
  requestedAt_.reset();
  answered_ = false;
}

std::optional<std::int64_t> QuitDeadline::untilDue(std::int64_t nowMs) const {
  if (!requestedAt_) return std::nullopt;
  const std::int64_t allowed = (answered_ ? kEnd : kAnswer).count();
  return std::max<std::int64_t>(0, *requestedAt_ + allowed - nowMs);
}

}  // namespace crv
