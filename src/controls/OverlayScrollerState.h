#pragma once
// The manners of an overlay scroll bar, apart from any view: its style and
// flags, full opacity on show, and the one fade timer that every hide
// restarts. The fade runs 2 seconds after the last hide, only while the bar
// lies over its content, and waits in further 2-second steps while a mouse
// button is down. Pure: the view and the system come in as a Surface, the
// timer runs on the scheduler it is given (the main loop's, or a test's
// driven one).

#include "ScrollerStyle.h"
#include "corvane/Scheduler.h"

#include <cstdint>
#include <functional>

namespace controls {

class OverlayScrollerState {
 public:
  static constexpr std::int64_t kFadeDelayMs = 2000;

  // What the state machine reads of and does to its scroll bar.
  struct Surface {
    std::function<bool()> visible;
    std::function<std::int64_t()> maximum;
    std::function<bool()> mouseButtonDown;
    std::function<bool()> systemPrefersOverlay;
    std::function<void()> makeOpaque;    // full opacity at once
    std::function<void()> fadeOut;       // animated to transparent
    std::function<void()> styleChanged;  // the bar's styleChanged event
    std::function<void()> redraw;        // the view draws again with the new flags
  };

  OverlayScrollerState(crv::Scheduler& scheduler, Surface surface);
  OverlayScrollerState(const OverlayScrollerState&) = delete;
  OverlayScrollerState& operator=(const OverlayScrollerState&) = delete;
  ~OverlayScrollerState();

  AppKit::NSScrollerStyleValue style() const { return style_; }
  // Records the style, sets the flags, raises styleChanged, redraws and
  // flashes, in that order (also when the style did not change).
  void setStyle(AppKit::NSScrollerStyleValue style);
  ScrollerFlags flags() const { return flags_; }
  bool overlaysContent() const { return flags_.overlaysContent; }
  bool drawsTrack() const { return flags_.drawsTrack; }

  // Opaque now, when visible and the maximum is above 0.
  void show();
  // Restarts the fade countdown, when visible and overlaying.
  void hide();
  void flash() {
    show();
    hide();
  }
  // The bar's value or maximum has changed: a flash when the maximum is above 0.
  void positionChanged();
  // The bar closes: the countdown ends without a fade.
  void close();

  bool fadePending() const { return timer_ != 0; }

 private:
  void fadeTimerFired();
  void dropTimer();

  crv::Scheduler& scheduler_;
  Surface surface_;
  AppKit::NSScrollerStyleValue style_ = AppKit::NSScrollerStyleValue::followSystem;
  ScrollerFlags flags_;
  crv::Scheduler::Id timer_ = 0;
};

}  // namespace controls
