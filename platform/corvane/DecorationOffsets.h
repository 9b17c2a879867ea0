#pragma once
// GNUstep asks the window manager how far it offsets each style of window
// when it decorates it, by showing test windows and waiting for them to be
// reparented. With no window manager nothing decorates a window, yet GNUstep
// logs "Failed to determine offsets for style N" for each style. It first
// trusts offsets published on the root window, so while it connects they are
// published there: zero, as they are without a window manager.

#include <chrono>

struct _XDisplay;

namespace crv {

// How long the measuring below waits for the window manager: for each next
// window it frames (the first included), and in all.
struct DecorationMeasureLimits {
  std::chrono::milliseconds stall;
  std::chrono::milliseconds whole;
};

// Under a window manager GNUstep measures the fifteen styles one after the
// other, waiting up to a second for each when the manager does not answer
// its request for the frame's extents (fluxbox: 15 s before the first
// window of a first launch). Measures them all at once instead, from the
// extents the manager gives its test windows once it frames them, and
// publishes them on the root, where GNUstep reads them and where they stay
// for later programs (as GNUstep leaves its own). A busy manager frames them
// one after the other: it is waited for while it keeps framing. Publishes
// nothing (and answers false) without an EWMH window manager, when offsets
// are there already, or when the manager framed not every window: it framed
// none for `limits.stall`, or the whole wait reached `limits.whole`.
bool publishMeasuredDecorationOffsets(::_XDisplay* display, DecorationMeasureLimits limits);

// While it lives, and only when no window manager runs on the display,
// publishes zero decoration offsets on the root window for GNUstep to read
// when it connects; takes them away again, so that nothing stale is left for
// a window manager started later. Through `display`, a connection that
// outlives it.
class UndecoratedWindowOffsets {
 public:
  explicit UndecoratedWindowOffsets(::_XDisplay* display);
  UndecoratedWindowOffsets(const UndecoratedWindowOffsets&) = delete;
  UndecoratedWindowOffsets& operator=(const UndecoratedWindowOffsets&) = delete;
  ~UndecoratedWindowOffsets();

  bool published() const { return published_; }

 private:
  ::_XDisplay* display_ = nullptr;
  bool published_ = false;
};

}  // namespace crv
