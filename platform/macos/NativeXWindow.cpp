/*
 * Reaches from GNUstep windows to the X windows behind them through GNUstep's current display
 * server. The server device is the X connection, and the window device for a window number yields
 * the X window id. setTransientFor looks up both windows and sets the ICCCM hint on GNUstep's own
 * connection.
 */
#include "macos/NativeXWindow.h"

#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

#include <X11/Xutil.h>

#include <cstdint>

extern "C" id GSCurrentServer(void);

namespace macos {
namespace {
// 2 to the 29th, one past the largest 29-bit id. Device values below it are taken as ids
// themselves, and larger ones as addresses of one.
constexpr std::uintptr_t kLargestXId = 0x20000000;
}

id gnustepServer() { return GSCurrentServer(); }

::Display* gnustepXConnection() {
  id server = GSCurrentServer();
  return server == nil ? nullptr : static_cast<::Display*>(ns::DisplayServer(server).serverDevice());
}

NativeXWindow nativeXWindowOf(id nsWindow) {
  if (nsWindow == nil) return {};
  return nativeXWindowNumbered(ns::Window(nsWindow).windowNumber());
}

NativeXWindow nativeXWindowNumbered(long number) {
  id server = GSCurrentServer();
  // A window number of zero or below has no device.
  if (server == nil || number <= 0) return {};
  ::Display* display = gnustepXConnection();
  void* device = ns::DisplayServer(server).windowDevice(static_cast<int>(number));
  if (display == nullptr || device == nullptr) return {};
  // The X back end answers the window's id itself; some versions answer the
  // address of a variable holding it. X ids use at most 29 bits.
  const auto value = reinterpret_cast<std::uintptr_t>(device);
  const Window window = value < kLargestXId ? static_cast<Window>(value) : *static_cast<const Window*>(device);
  if (window == 0) return {};
  return NativeXWindow{display, window};
}

bool setTransientFor(id nsWindow, id ownerNsWindow) {
  const NativeXWindow window = nativeXWindowOf(nsWindow), owner = nativeXWindowOf(ownerNsWindow);
  if (window.window == 0 || owner.window == 0) return false;
  XSetTransientForHint(window.display, window.window, owner.window);
  // Xlib buffers requests, and the flush sends the hint now instead of with later traffic.
  XFlush(window.display);
  return true;
}

}  // namespace macos
