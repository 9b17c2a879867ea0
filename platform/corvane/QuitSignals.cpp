#include "QuitSignals.h"

#include "QuitDeadline.h"
#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Process.h"
#include "objc/ns/RunLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace crv {
namespace {

sigset_t quitSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, number);
  return signals;
}

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The signals are read on a thread of their own, which hands each request to
// the main loop through a pipe and ends the process when the loop has not
// served it in time (QuitDeadline).
struct QuitWatch {
  std::function<bool()> quit;  // main thread only
  int signals = -1;            // the signal descriptor, read by the thread
  int wakeRead = -1, wakeWrite = -1;
  std::mutex mutex;
  QuitDeadline deadline;  // under the mutex
  std::atomic<int> lastSignal{SIGTERM};
  std::string endLine;  // written as the process ends unserved
};

// Never destroyed: the thread uses it until the process ends.
QuitWatch& watch() {
  static QuitWatch* const shared = new QuitWatch;
  return *shared;
}

[[noreturn]] void endUnserved() {
  QuitWatch& w = watch();
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, w.endLine.data(), w.endLine.size());
  _exit(128 + w.lastSignal.load());
}

void guardQuitRequests() {
  QuitWatch& w = watch();
  for (;;) {
    int timeout = -1;
    {
      const std::lock_guard lock(w.mutex);
      if (const auto due = w.deadline.untilDue(nowMs())) timeout = static_cast<int>(std::min<std::int64_t>(*due, 60000));
    }
    pollfd readable{w.signals, POLLIN, 0};
    if (poll(&readable, 1, timeout) > 0) {
      signalfd_siginfo info;
      bool any = false;
      while (read(w.signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        any = true;
        w.lastSignal = static_cast<int>(info.ssi_signo);
      }
      if (any) {
        {
          const std::lock_guard lock(w.mutex);
          w.deadline.requested(nowMs());
        }
        const char request = 1;
        [[maybe_unused]] const ssize_t written = write(w.wakeWrite, &request, 1);
      }
    }
    const std::lock_guard lock(w.mutex);
    if (w.deadline.overdue(nowMs())) endUnserved();
  }
}

// The main loop's side: runs the quit action for the requests that arrived.
void quitRequested(id, SEL, void*, int, void*, id) {
  QuitWatch& w = watch();
  char drained[64];
  bool any = false;
  while (read(w.wakeRead, drained, sizeof drained) > 0) any = true;
  if (!any || !w.quit) return;
  {
    const std::lock_guard lock(w.mutex);
    w.deadline.answered();
  }
  bool quitting = true;
  runGuarded([&] { quitting = w.quit(); });
  if (!quitting) {
    const std::lock_guard lock(w.mutex);
    w.deadline.refused();
  }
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

std::optional<int> takeQuitSignalWithin(std::chrono::milliseconds wait) {
  const sigset_t signals = quitSignals();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
  const timespec limit{static_cast<time_t>(seconds.count()),
                       static_cast<long>(std::chrono::nanoseconds(wait - seconds).count())};
  const int taken = sigtimedwait(&signals, nullptr, &limit);
  if (taken <= 0) return std::nullopt;
  return taken;
}

void watchQuitSignals(std::function<bool()> quit) {
  QuitWatch& w = watch();
  w.quit = std::move(quit);
  if (w.signals >= 0) return;
  // Blocked, the signals queue on the descriptor instead of ending the process.
  blockQuitSignals();
  const sigset_t signals = quitSignals();
  int wake[2];
  const int descriptor = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor < 0) return;
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    close(descriptor);
    return;
  }
  w.signals = descriptor;
  w.wakeRead = wake[0];
  w.wakeWrite = wake[1];
  objc::AutoreleasePool pool;
  const std::string name = ns::ProcessInfo::current().processName();
  w.endLine = name + ": the request to quit was not served in time; " + name + " ends without finishing it.\n";
  Class cls = objc::ClassBuilder("CRVQuitSignalWatcher", "NSObject")
                  .method("receivedEvent:type:extra:forMode:", &quitRequested)
                  .build();
  static objc::Ref watcher = objc::Ref::adopt(objc::allocInit(cls));
  const ns::RunLoop loop = ns::RunLoop::current();
  for (const char* mode : ns::commonLoopModes()) {
    loop.addDescriptorWatch(w.wakeRead, ns::DescriptorReadable, watcher.get(), mode);
  }
  // Started after the signals were blocked, the thread never takes one itself.
  std::thread(&guardQuitRequests).detach();
}

}  // namespace crv
