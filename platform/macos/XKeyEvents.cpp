#include "macos/XKeyEvents.h"

#include "macos/NativeXWindow.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/Application.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <stdexcept>

namespace macos {
namespace {

std::deque<XKeyEvent>& keptKeys() {
  static std::deque<XKeyEvent> keys;
  return keys;
}

int& keepers() {
  static int count = 0;
  return count;
}

std::set<Window>& windowsComposingElsewhere() {
  static std::set<Window> windows;
  return windows;
}

bool isKey(const XEvent& event) { return event.type == KeyPress || event.type == KeyRelease; }

void keep(const XKeyEvent& key) {
  if (keepers() == 0) return;
  auto& keys = keptKeys();
  keys.push_back(key);
  while (keys.size() > kMostKeptXKeyEvents) keys.pop_front();
}

// GNUstep's loop over what its connection holds, as its X server class
// reads it (each event through the input method, then into the
// application's events), with the key events kept on the way, and left out
// of the input method for a window whose keys go on to another program.
void receivedEvent(id self, SEL, void*, unsigned, void*, id) {
  ::Display* x = gnustepXConnection();
  if (x == nullptr) return;
  const ns::DisplayServer server(self);
  while (XPending(x) > 0) {
    XEvent event{};
    XNextEvent(x, &event);
    const bool key = isKey(event);
    if (key) keep(event.xkey);
    const bool composedHere = !key || !windowsComposingElsewhere().contains(event.xkey.window);
    if (composedHere && XFilterEvent(&event, None)) continue;
    server.processEvent(&event);
  }
}

// The X event type a key event of GNUstep's came from; none for a change of
// the modifier flags, which comes from either.
std::optional<int> xTypeOf(objc::NSUInteger type) {
  if (type == ns::EventTypeKeyDown) return KeyPress;
  if (type == ns::EventTypeKeyUp) return KeyRelease;
  return std::nullopt;
}

}  // namespace

void installXKeyEvents() {
  static bool installed = false;
  if (installed) return;
  Class server = objc::classNamed("XGServer");
  if (server == Nil) throw std::logic_error("X key events: GNUstep's X display server is not loaded");
  objc::replaceMethodKeepingTypes(server, "receivedEvent:type:extra:forMode:", &receivedEvent);
  installed = true;
}

std::optional<XKeyEvent> xKeyEventOf(id nsEvent) {
  if (nsEvent == nil) return std::nullopt;
  const ns::Event event(nsEvent);
  const objc::NSUInteger type = event.type();
  if (type != ns::EventTypeKeyDown && type != ns::EventTypeKeyUp && type != ns::EventTypeFlagsChanged) {
    return std::nullopt;
  }
  // GNUstep keeps the X time as the event's timestamp, in seconds.
  const auto time = static_cast<Time>(std::llround(event.timestamp() * 1000));
  const unsigned keycode = event.keyCode();
  const std::optional<int> xType = xTypeOf(type);
  auto& keys = keptKeys();
  const auto found = std::ranges::find_if(keys, [&](const XKeyEvent& kept) {
    return kept.keycode == keycode && kept.time == time && (!xType || kept.type == *xType);
  });
  if (found == keys.end()) return std::nullopt;
  const XKeyEvent x = *found;
  keys.erase(keys.begin(), std::next(found));
  return x;
}

KeepingXKeyEvents::KeepingXKeyEvents() {
  installXKeyEvents();
  ++keepers();
}

KeepingXKeyEvents::~KeepingXKeyEvents() {
  if (--keepers() == 0) keptKeys().clear();
}

void setKeysComposedElsewhere(Window window, bool composedElsewhere) {
  if (composedElsewhere) {
    windowsComposingElsewhere().insert(window);
  } else {
    windowsComposingElsewhere().erase(window);
  }
}

}  // namespace macos
