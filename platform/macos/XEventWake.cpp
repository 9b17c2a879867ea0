#include "macos/XEventWake.h"

#include "base/Descriptor.h"
#include "macos/DescriptorWatch.h"
#include "macos/NativeXWindow.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/Application.h"
#include "objc/Runtime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace macos {
namespace {

// The read end wakes the run loop; the write end is written from inside its
// wait. Never destroyed: the run loop may ask the source until the process ends.
struct WakePipe {
  WakePipe(int readFd, int writeFd) : readEnd(readFd), writeEnd(writeFd) {}
  base::Descriptor readEnd;
  base::Descriptor writeEnd;
  std::unique_ptr<DescriptorWatch> watch;
};

WakePipe*& wakePipe() {
  static WakePipe* pipe = nullptr;
  return pipe;
}

void wake() {
  const char byte = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = ::write(wakePipe()->writeEnd.get(), &byte, 1);
}

// Moves what Xlib holds into the event queue, as GNUstep does when its
// connection is readable; the wait then ends with these events in the queue.
void moveQueuedEvents() {
  char bytes[64];
  while (::read(wakePipe()->readEnd.get(), bytes, sizeof bytes) > 0) {
  }
  ns::DisplayServer(gnustepServer()).takeQueuedEvents();
}

// The source's answer before each wait: XPending sends what is buffered and
// reads what has arrived, as before; events already read now wake the loop
// through the pipe instead of being moved where the wait cannot see them.
BOOL runLoopShouldBlock(id, SEL, BOOL* trigger) {
  if (trigger != nullptr) *trigger = NO;
  ::Display* x = gnustepXConnection();
  if (x != nullptr && XPending(x) > 0) wake();
  return YES;
}

}  // namespace

void installXEventWake() {
  if (wakePipe() != nullptr) return;
  Class source = objc::classNamed("XGServer");
  if (source == Nil) throw std::logic_error("X event wake-up: GNUstep's X display server is not loaded");
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "X event wake-up pipe");
  }
  wakePipe() = new WakePipe(ends[0], ends[1]);
  wakePipe()->watch = std::make_unique<DescriptorWatch>(ends[0], DescriptorWatch::Readiness::Readable,
                                                        &moveQueuedEvents);
  objc::replaceMethodKeepingTypes(source, "runLoopShouldBlock:", &runLoopShouldBlock);
}

}  // namespace macos
