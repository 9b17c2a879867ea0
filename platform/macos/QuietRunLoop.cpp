#include "macos/QuietRunLoop.h"

#include "macos/DescriptorWatch.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/RunLoop.h"
#include "objc/ns/UserDefaults.h"
#include "objc/ns/String.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

// GNUstep Base: the value of a map table's key, and the settings store's
// folder of a user.
extern "C" void* NSMapGet(void* table, const void* key);
extern "C" id GSDefaultsRootForUser(id userName);

namespace macos {
namespace {

constexpr double kHousekeepingPeriod = 30;
constexpr const char* kHousekeeping = "GSHousekeeping";

// GNUstep's array of a run-loop mode's timers (GSIArray).
struct TimerArray {
  id* items;
  unsigned count, capacity, old;
  void* zone;
};

// The timers of the main loop's default mode, where GNUstep puts both.
std::vector<id> defaultModeTimers() {
  const ns::RunLoop loop = ns::RunLoop::current();
  void* contexts = *static_cast<void**>(objc::ivarAddress(loop.get(), "_contextMap"));
  id context = contexts == nullptr
                   ? nil
                   : static_cast<id>(NSMapGet(contexts, ns::String::make(ns::kDefaultRunLoopMode).get()));
  if (context == nil) return {};
  const auto* timers = *static_cast<TimerArray**>(objc::ivarAddress(context, "timers"));
  if (timers == nullptr) return {};
  return std::vector<id>(timers->items, timers->items + timers->count);
}

// A repeating 30 s timer whose target is of `targetClass`.
bool periodicTimerOf(id timer, const char* targetClass) {
  if (!objc::isKindOf(timer, "NSTimer")) return false;
  const ns::Timer t(timer);
  if (!t.isValid() || t.timeInterval() != kHousekeepingPeriod) return false;
  id target = *static_cast<id*>(objc::ivarAddress(timer, "_target"));
  return target != nil && objc::isKindOf(target, targetClass);
}

// Whether the events name a settings file (a domain's ".plist"), written in
// place or moved there; GNUstep's lock file and temporary files do not count.
bool settingsFileChanged(int fd) {
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t length; (length = read(fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string_view name = event->len > 0 ? std::string_view(event->name) : std::string_view();
      if (name.size() > 6 && name.substr(name.size() - 6) == ".plist") changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}

class SettingsStoreWatch {
 public:
  explicit SettingsStoreWatch(const std::filesystem::path& folder)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) return;
    watch_ = std::make_unique<DescriptorWatch>(fd_, DescriptorWatch::Readiness::Readable, [this] {
      if (!settingsFileChanged(fd_)) return;
      objc::AutoreleasePool pool;
      // GNUstep would go by its folder's time, which many disks keep to the
      // second: a change in the second of its last look would not be read.
      ns::UserDefaults::standard().readAllAtNextSynchronize();
      ns::NotificationCenter::defaultCenter().post(kHousekeeping, nil);
    });
  }
  SettingsStoreWatch(const SettingsStoreWatch&) = delete;
  SettingsStoreWatch& operator=(const SettingsStoreWatch&) = delete;
  ~SettingsStoreWatch() {
    watch_.reset();
    if (fd_ >= 0) close(fd_);
  }
  bool watching() const { return watch_ != nullptr; }

 private:
  int fd_;
  std::unique_ptr<DescriptorWatch> watch_;
};

}  // namespace

void quietenPeriodicTimers() {
  static bool done = false;
  if (done) return;
  done = true;
  objc::AutoreleasePool pool;
  const std::filesystem::path store = ns::String(GSDefaultsRootForUser(nil)).text();
  // Kept for the life of the process, like the timer it stands in for.
  static SettingsStoreWatch* watch = new SettingsStoreWatch(store);
  for (id timer : defaultModeTimers()) {
    // The housekeeping stops only where its work has the watch instead.
    const bool housekeeping = watch->watching() && periodicTimerOf(timer, "NSInvocation");
    if (housekeeping || periodicTimerOf(timer, "GSServicesManager")) ns::Timer(timer).invalidate();
  }
}

}  // namespace macos
