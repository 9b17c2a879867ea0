// Watches for display changes while the program runs: RandR and work-area
// events on the display list's own X connection (whose structure events of
// the root's windows go to the window stacking), and edits of the layout file
// (inotify on its folder). Both are file descriptors watched by the main run
// loop, so an idle program is never woken by the watcher. The layout file
// itself is read off the main thread (LayoutFileReader).
#include "macos/DescriptorWatch.h"
#include "macos/DisplayState.h"
#include "macos/Displays.h"
#include "macos/WindowStacking.h"
#include "objc/CallbackGuard.h"
#include "objc/Ref.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace macos::detail {
namespace {

// Takes every queued event; true when one of them changes the displays.
bool drainXEvents(::Display* x) {
  static const Atom workArea = XInternAtom(x, "_NET_WORKAREA", False);
  static const Atom currentDesktop = XInternAtom(x, "_NET_CURRENT_DESKTOP", False);
  int eventBase = 0, errorBase = 0;
  const bool randr = XRRQueryExtension(x, &eventBase, &errorBase);
  bool changed = false;
  // Reading the stacking may queue more events without the descriptor
  // becoming readable again: read until the queue stays empty (a few rounds).
  for (int round = 0; round < 8 && XPending(x) > 0; ++round) {
    bool restacked = false;
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (randr && (event.type == eventBase + RRScreenChangeNotify || event.type == eventBase + RRNotify)) {
        XRRUpdateConfiguration(&event);
        changed = true;
      } else if (event.type == PropertyNotify &&
                 (event.xproperty.atom == workArea || event.xproperty.atom == currentDesktop)) {
        changed = true;
      }
      restacked = affectsStacking(event) || restacked;
    }
    if (restacked) stackingEventsTaken();
  }
  return changed;
}

// Empties the inotify descriptor; the events only say "look again".
void drainNotifications(int fd) {
  alignas(inotify_event) char buffer[4096];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

int layoutNotifications() {
  static const int fd = [] {
    const char* file = std::getenv(kDisplayLayoutVariable);
    if (file == nullptr || *file == '\0') return -1;
    const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) return -1;
    // The folder, not the file: editors and atomic saves replace the file.
    std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    inotify_add_watch(descriptor, folder.c_str(),
                      IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_ATTRIB);
    return descriptor;
  }();
  return fd;
}

void checkForChanges() {
  objc::runGuarded("display watcher: reading the changed displays", [] {
    if (const int fd = layoutNotifications(); fd >= 0) drainNotifications(fd);
    bool changed = layoutFileChanged();
    if (::Display* x = xConnection()) changed = drainXEvents(x) || changed;
    if (changed) refreshDisplaysSoon();
    // Reading the displays may have queued more events without the
    // descriptor becoming readable again.
    if (::Display* x = xConnection(); x != nullptr && drainXEvents(x)) refreshDisplaysSoon();
  });
}

}  // namespace

void startDisplayWatcher() {
  // Watched for the rest of the run.
  static std::vector<std::unique_ptr<DescriptorWatch>> watches;
  static bool started = false;
  if (started) return;
  started = true;
  objc::AutoreleasePool pool;
  const auto watch = [](int fd) {
    watches.push_back(std::make_unique<DescriptorWatch>(fd, DescriptorWatch::Readiness::Readable, &checkForChanges));
  };
  if (::Display* x = xConnection()) {
    XFlush(x);
    watch(ConnectionNumber(x));
  }
  if (const int fd = layoutNotifications(); fd >= 0) watch(fd);
  checkForChanges();  // anything that arrived before the loop watched
}

}  // namespace macos::detail
