#pragma once
// Watching a file descriptor from the main run loop (macos/DescriptorWatch.h),
// with the callback run under the top-level guard.

#include "TopLevelGuard.h"
#include "macos/DescriptorWatch.h"

#include <functional>
#include <utility>

namespace crv {

class DescriptorWatch {
 public:
  using Readiness = macos::DescriptorWatch::Readiness;

  // Starts watching; one watch per descriptor and readiness at a time (a
  // second one for the same pair takes its place).
  DescriptorWatch(int descriptor, Readiness readiness, std::function<void()> ready)
      : watch_(descriptor, readiness, [ready = std::move(ready)] { runGuarded(ready); }) {}

 private:
  // Stops watching when it goes; the callback may destroy its own watch.
  macos::DescriptorWatch watch_;
};

}  // namespace crv
