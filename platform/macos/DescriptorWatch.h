#pragma once
// Watching a file descriptor (an X connection, a socket, inotify) from the
// main run loop: the callback runs on the main thread whenever the
// descriptor is ready (in every common run-loop mode, modal dialogs and menu
// tracking included). No thread and no polling: the run loop sleeps until the
// descriptor or a timer wakes it, so an idle program is never woken.

#include <functional>

namespace macos {

class DescriptorWatch {
 public:
  enum class Readiness { Readable, Writable };

  // Starts watching; one watch per descriptor and readiness at a time (a
  // second one for the same pair takes its place).
  DescriptorWatch(int descriptor, Readiness readiness, std::function<void()> ready);
  DescriptorWatch(const DescriptorWatch&) = delete;
  DescriptorWatch& operator=(const DescriptorWatch&) = delete;
  // Stops watching. The callback may destroy its own watch while it runs; a
  // failure it lets escape is reported and goes no further (it would end the
  // run loop).
  ~DescriptorWatch();

 private:
  int descriptor_;
  Readiness readiness_;
  unsigned long generation_;
};

}  // namespace macos
