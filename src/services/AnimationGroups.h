#pragma once
// The view animation transaction's bookkeeping: what a registered view
// recorded, which of its properties a commit animates, and the committed
// groups from queue to completion. Pure: views are opaque handles here.

#include "base/Geometry.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace services {

// Flags of NSAnimateSettings::changedFlags.
inline constexpr std::uint8_t kAnimateFrame = 1;
inline constexpr std::uint8_t kAnimateAlpha = 2;
inline constexpr std::uint8_t kAnimateBounds = 4;

// Frames and bounds are in the view's own native coordinates.
struct NSAnimateSettings {
  base::DoubleRect originalFrame;
  base::DoubleRect targetFrame;
  double originalAlpha = 0;
  double targetAlpha = 0;
  base::DoubleRect originalBounds;
  base::DoubleRect targetBounds;
  std::uint8_t changedFlags = 0;
};

// At commit, with the targets read: adds the frame flag when the frame
// changed, the alpha flag when the alpha changed; bounds count only when
// flagged at registration.
void settleFlags(NSAnimateSettings& settings);

// The group's name: the identifier, or "no-id: <ticks>" when it is blank.
std::string groupIdentifier(const std::string& identifier, std::int64_t tickCount);

using ViewHandle = std::uint64_t;

struct AnimationGroup {
  std::uint64_t serial = 0;  // given when queued; names the group to its completion
  double duration = 0;       // seconds
  std::string timingFunction;
  std::string identifier;
  std::vector<std::pair<ViewHandle, NSAnimateSettings>> items;
  std::function<void()> completionHandler;  // may be empty
};

class AnimationGroupQueue {
 public:
  // Queues a committed group; answers its serial.
  std::uint64_t queue(AnimationGroup group);
  bool hasQueued() const { return !queued_.empty(); }
  // Starts every queued group in queue order: each becomes running before
  // `start` issues its calls, so a completion reported at once finds it.
  void startQueued(const std::function<void(const AnimationGroup&)>& start);
  // The group with this serial has finished: it leaves the running list and
  // is answered (its handler to be called); none when it is not running.
  std::optional<AnimationGroup> complete(std::uint64_t serial);

  std::size_t queuedCount() const { return queued_.size(); }
  std::size_t runningCount() const { return running_.size(); }

 private:
  std::uint64_t nextSerial_ = 1;
  std::deque<AnimationGroup> queued_;
  std::vector<AnimationGroup> running_;
};

// Control points of a timing curve the platform does not name; none for a
// name the platform's named curves cover.
struct CurvePoints {
  float x1, y1, x2, y2;
};
std::optional<CurvePoints> customTimingCurve(const std::string& name);

}  // namespace services
