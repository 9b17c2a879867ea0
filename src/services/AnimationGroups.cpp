/*
 * Keeps the bookkeeping for view animation groups. Flags record which properties changed, and
 * blank identifiers get a name. A queue moves committed groups, each with a serial, from queued to
 * running to completed. queue, then startQueued, then complete is the order a group passes
 * through.
 */
#include "AnimationGroups.h"

#include <algorithm>
#include <cctype>

namespace services {

void settleFlags(NSAnimateSettings& s) {
  // Flags are only ever added here, so a bounds flag set at registration survives.
  if (s.originalFrame != s.targetFrame) s.changedFlags |= kAnimateFrame;
  if (s.originalAlpha != s.targetAlpha) s.changedFlags |= kAnimateAlpha;
}

std::string groupIdentifier(const std::string& identifier, std::int64_t tickCount) {
  // An empty identifier also counts as blank, because all_of over no characters is true; "" with
  // 12 ticks becomes "no-id: 12".
  const bool blank = std::all_of(identifier.begin(), identifier.end(),
                                 [](unsigned char c) { return std::isspace(c) != 0; });
  return blank ? "no-id: " + std::to_string(tickCount) : identifier;
}

std::uint64_t AnimationGroupQueue::queue(AnimationGroup group) {
  // Serials start at 1 and rise by one per queued group, so each one names a single group.
  group.serial = nextSerial_++;
  queued_.push_back(std::move(group));
  return queued_.back().serial;
}

void AnimationGroupQueue::startQueued(const std::function<void(const AnimationGroup&)>& start) {
  // A group queued while these start waits behind them, in the same firing.
  while (!queued_.empty()) {
    running_.push_back(std::move(queued_.front()));
    queued_.pop_front();
    // start gets a copy, so it stays valid even if start calls complete and that erases the group
    // from running_.
    const AnimationGroup copy = running_.back();
    start(copy);
  }
}

std::optional<AnimationGroup> AnimationGroupQueue::complete(std::uint64_t serial) {
  auto found = std::find_if(running_.begin(), running_.end(),
                            [serial](const AnimationGroup& g) { return g.serial == serial; });
  if (found == running_.end()) return std::nullopt;
  AnimationGroup group = std::move(*found);
  running_.erase(found);
  return group;
}

std::optional<CurvePoints> customTimingCurve(const std::string& name) {
  // Only this name has its own control points; every other name yields none.
  if (name == "TKAnimationTimingEaseOutBack") return CurvePoints{0.34f, 1.56f, 0.64f, 1.0f};
  return std::nullopt;
}

}  // namespace services
