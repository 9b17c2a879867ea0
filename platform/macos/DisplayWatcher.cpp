// Watches for display changes while the program runs: RandR and work-area
// events on the display list's own X connection, and edits of the layout
// file, both checked from one cheap run-loop timer on the main thread.
#include "macos/DisplayState.h"
#include "macos/Displays.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>

namespace macos::detail {
namespace {

constexpr double kWatchInterval = 0.25;  // seconds

// Takes every queued event; true when one of them changes the displays.
bool drainXEvents(::Display* x) {
  static const Atom workArea = XInternAtom(x, "_NET_WORKAREA", False);
  static const Atom currentDesktop = XInternAtom(x, "_NET_CURRENT_DESKTOP", False);
  int eventBase = 0, errorBase = 0;
  const bool randr = XRRQueryExtension(x, &eventBase, &errorBase);
  bool changed = false;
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
  }
  return changed;
}

void watchTick(id, SEL, id) {
  try {
    bool changed = layoutFileChanged();
    if (::Display* x = xConnection()) changed = drainXEvents(x) || changed;
    if (changed) refreshDisplays();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "display watcher: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "display watcher: unexpected failure\n");
  }
}

}  // namespace

void startDisplayWatcher() {
  static objc::Ref timer;
  if (timer) return;
  objc::AutoreleasePool pool;
  Class watcherClass = objc::ClassBuilder("SKDisplayWatcher", "NSObject")
                           .method("displayWatchTick:", &watchTick, "v@:@")
                           .build();
  objc::Ref watcher = objc::Ref::adopt(objc::allocInit(class_getName(watcherClass)));
  // The timer retains its target; the run loop retains the timer.
  timer = objc::Ref::retain(objc::send<id, double, id, SEL, id, signed char>(
      objc::classObject("NSTimer"), "timerWithTimeInterval:target:selector:userInfo:repeats:", kWatchInterval,
      watcher.get(), objc::sel("displayWatchTick:"), nil, YES));
  id loop = objc::send(objc::classObject("NSRunLoop"), "currentRunLoop");
  for (const char* mode : {"NSDefaultRunLoopMode", "NSModalPanelRunLoopMode", "NSEventTrackingRunLoopMode"}) {
    objc::send<void, id, id>(loop, "addTimer:forMode:", timer.get(), objc::nsString(mode));
  }
}

}  // namespace macos::detail
