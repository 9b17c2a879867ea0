#pragma once
// GNUstep asks the window manager how far it offsets each style of window
// when it decorates it, by showing test windows and waiting for them to be
// reparented. With no window manager nothing decorates a window, yet GNUstep
// logs "Failed to determine offsets for style N" for each style. It first
// trusts offsets published on the root window, so while it connects they are
// published there: zero, as they are without a window manager.

struct _XDisplay;

namespace crv {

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
