#include "QuitSignals.h"

#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/RunLoop.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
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

// GNUstep starts its programs (its notification and pasteboard servers, any
// NSTask) with vfork, and a child of vfork starts with the launching thread's
// blocked signals: the quit signals would never end it. While a task
// launches, the quit signals are unblocked in the launching thread and caught
// here (exec gives the child the default action for a caught signal); one
// that arrives meanwhile is sent again afterwards, to be taken from the
// descriptor as usual.
IMP originalLaunch = nullptr;
std::atomic<unsigned> arrivedWhileLaunching{0};

void noteQuitSignal(int number) { arrivedWhileLaunching.fetch_or(1u << number); }

class QuitSignalsOpenForChildren {
 public:
  QuitSignalsOpenForChildren() {
    struct sigaction note {};
    note.sa_handler = &noteQuitSignal;
    sigemptyset(&note.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &note, &previous_[i]);
    const sigset_t signals = quitSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, &mask_);
  }
  QuitSignalsOpenForChildren(const QuitSignalsOpenForChildren&) = delete;
  QuitSignalsOpenForChildren& operator=(const QuitSignalsOpenForChildren&) = delete;
  ~QuitSignalsOpenForChildren() {
    pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    const unsigned arrived = arrivedWhileLaunching.exchange(0);
    for (int number : kSignals) {
      if ((arrived & (1u << number)) != 0) kill(getpid(), number);
    }
  }

 private:
  static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
  sigset_t mask_{};
  std::array<struct sigaction, 3> previous_{};
};

void launchWithQuitSignalsOpen(id self, SEL selector) {
  const QuitSignalsOpenForChildren open;
  objc::functionCast<void (*)(id, SEL)>(originalLaunch)(self, selector);
}

}  // namespace

void blockQuitSignals() {
  static const bool childrenTakeThem = [] {
    Class task = objc::classNamed("NSConcreteUnixTask");
    if (task != Nil) originalLaunch = objc::addOrReplaceMethod(task, "launch", &launchWithQuitSignalsOpen);
    return originalLaunch != nullptr;
  }();
  (void)childrenTakeThem;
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
