#include "QuitSignals.h"

#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/RunLoop.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>

namespace crv {
namespace {

// GNUstep's run-loop event type for "descriptor readable".

std::function<void()>& quitAction() {
  static std::function<void()> action;
  return action;
}

sigset_t quitSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, number);
  return signals;
}

int signalDescriptor() {
  static const int fd = [] {
    // Blocked, the signals queue on the descriptor instead of ending the process.
    blockQuitSignals();
    const sigset_t signals = quitSignals();
    return signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
  }();
  return fd;
}

void signalArrived(id, SEL, void*, int, void*, id) {
  signalfd_siginfo info;
  bool any = false;
  while (read(signalDescriptor(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) any = true;
  if (any && quitAction()) runGuarded(quitAction());
}

}  // namespace

void blockQuitSignals() {
  const sigset_t signals = quitSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void watchQuitSignals(std::function<void()> quit) {
  quitAction() = std::move(quit);
  static objc::Ref watcher;
  if (watcher) return;
  const int fd = signalDescriptor();
  if (fd < 0) return;
  objc::AutoreleasePool pool;
  Class cls = objc::ClassBuilder("CRVQuitSignalWatcher", "NSObject")
                  .method("receivedEvent:type:extra:forMode:", &signalArrived)
                  .build();
  watcher = objc::Ref::adopt(objc::allocInit(cls));
  const ns::RunLoop loop = ns::RunLoop::current();
  for (const char* mode : ns::commonLoopModes()) {
    loop.addDescriptorWatch(fd, ns::DescriptorReadable, watcher.get(), mode);
  }
}

}  // namespace crv
