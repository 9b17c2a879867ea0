#include "macos/EmbeddedClient.h"

#include "macos/NativeXWindow.h"
#include "macos/XKeyEvents.h"
#include "macos/XQueries.h"

namespace macos {
namespace {

// XEmbed's messages from an embedder to its client, and the detail of a
// focus that stays where the client had it.
constexpr long kWindowActivate = 1, kWindowDeactivate = 2, kFocusIn = 4, kFocusOut = 5;
constexpr long kFocusCurrent = 0;

}  // namespace

EmbeddedClient::EmbeddedClient(id nsWindow, Window client) {
  const NativeXWindow window = nativeXWindowOf(nsWindow);
  if (window.display == nullptr || client == 0 || client == window.window) return;
  if (!liesWithin(window.display, client, window.window)) return;
  display_ = window.display;
  window_ = window.window;
  client_ = client;
  installXKeyEvents();
}

EmbeddedClient::~EmbeddedClient() {
  if (client_ == 0) return;
  tell(false, false);
  setKeysComposedElsewhere(window_, false);
}

void EmbeddedClient::sendXEmbed(long message, long detail) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = client_;
  event.xclient.message_type = XInternAtom(display_, "_XEMBED", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = message;
  event.xclient.data.l[2] = detail;
  XSendEvent(display_, client_, False, NoEventMask, &event);
}

void EmbeddedClient::tell(bool windowActive, bool hasTheKeys) {
  if (client_ == 0) return;
  hasTheKeys = hasTheKeys && windowActive;
  if (windowActive == active_ && hasTheKeys == hasTheKeys_) return;
  const IgnoringXErrors gone(display_);  // the client's program may have ended
  if (hasTheKeys_ && !hasTheKeys) sendXEmbed(kFocusOut, 0);
  if (windowActive != active_) sendXEmbed(windowActive ? kWindowActivate : kWindowDeactivate, 0);
  if (!hasTheKeys_ && hasTheKeys) sendXEmbed(kFocusIn, kFocusCurrent);
  XFlush(display_);
  active_ = windowActive;
  hasTheKeys_ = hasTheKeys;
  // The keys it has are composed by its own input method, not GNUstep's.
  setKeysComposedElsewhere(window_, hasTheKeys_);
}

void EmbeddedClient::passOn(XKeyEvent key) const {
  if (client_ == 0) return;
  // As typed in the client: its window, no window inside it.
  key.window = client_;
  key.subwindow = None;
  XEvent event{};
  event.xkey = key;
  const IgnoringXErrors gone(display_);
  // Sent to the client's own program, whatever it selects: its toolkit
  // selects the keys of the devices, which a sent event does not reach.
  XSendEvent(display_, client_, False, NoEventMask, &event);
  XFlush(display_);
}

}  // namespace macos
