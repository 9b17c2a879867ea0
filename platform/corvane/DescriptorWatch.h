#pragma once
// Watching a file descriptor from the main run loop: the callback runs on the
// main thread, under the top-level guard, whenever the descriptor is ready
// (in every common run-loop mode, modal dialogs and menu tracking included).
// No thread and no polling: the run loop sleeps until the descriptor or a
// timer wakes it.

#include <functional>

namespace crv {

class DescriptorWatch {
 public:
  enum class Readiness { Readable, Writable };

  // Starts watching; one watch per descriptor and readiness at a time (a
  // second one for the same pair takes its place).
  DescriptorWatch(int descriptor, Readiness readiness, std::function<void()> ready);
  DescriptorWatch(const DescriptorWatch&) = delete;
  DescriptorWatch& operator=(const DescriptorWatch&) = delete;
  // Stops watching. The callback may destroy its own watch while it runs.
  ~DescriptorWatch();

 private:
  int descriptor_;
  Readiness readiness_;
  unsigned long generation_;
};

}  // namespace crv
