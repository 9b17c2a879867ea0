#pragma once
// A window of another program embedded in one of ours (an XEmbed client, as
// the sign-up page's view), spoken to as its embedder speaks: it is told
// whether its window is active and whether it has the keys, and it is handed
// the keys typed in our window that are its own. The X keyboard focus stays
// with our window, which is key like any other: the client's toolkit reads
// the keys it is handed as typed in it (the X event as the server gave it to
// us: keycode, the whole modifier and group state, time), so that its input
// method composes dead keys and the keyboard's group chooses the symbols.

#include <X11/Xlib.h>
#include <objc/runtime.h>

namespace macos {

class EmbeddedClient {
 public:
  // The client `client`, which must lie inside the native window's X window
  // (a window elsewhere, or gone, is never spoken to); nothing while the
  // window has no X window.
  EmbeddedClient(id nsWindow, Window client);
  EmbeddedClient(const EmbeddedClient&) = delete;
  EmbeddedClient& operator=(const EmbeddedClient&) = delete;
  // The client no longer has the keys, and our window composes its keys again.
  ~EmbeddedClient();

  // Whether it is embedded: it lies inside the window.
  explicit operator bool() const { return client_ != 0; }

  // Tells it whether its window is active and whether it has the keys; only
  // what changed. It has the keys only in an active window.
  void tell(bool windowActive, bool hasTheKeys);
  // Hands it a key typed in our window, as the X server gave it (the X event
  // of a key event of GNUstep's: `xKeyEventOf`).
  void passOn(XKeyEvent key) const;

 private:
  void sendXEmbed(long message, long detail) const;

  ::Display* display_ = nullptr;  // GNUstep's connection, which reads the keys
  Window window_ = 0;
  Window client_ = 0;
  bool active_ = false;
  bool hasTheKeys_ = false;
};

}  // namespace macos
