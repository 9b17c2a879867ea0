#pragma once
// The overlay scroll bar: a class-library scroll bar with the manners of an
// overlay scroller. It can lie over its content instead of beside it, becomes
// opaque when the pointer enters or clicks it and when its owner changes its
// value or maximum, fades out 2 seconds after the pointer leaves or after its
// last flash (only while it overlays the content, and never while a mouse
// button is down), can leave out its track, and can follow the system's
// preferred style, switching live when the user changes it.
//
// Once per process, the first scroll bar to open installs the shared parts
// (NSScrollerShared.cpp): a track drawing added to the class library's native
// scroller class (CRVScroller) that asks the scroll bar of the drawing view
// whether to draw its track (a view without its track is not opaque, so what
// lies behind it shows), and the subscription to the system's style changes.
// The drawing CRVScroller inherits from AppKit stays as it is, so scrollers of
// every other class keep their tracks; CRVScroller's own drawing stays
// reachable under drawOpaqueKnobSlotInRect:highlight:.

#include "NSScrollerDelegate.h"
#include "OverlayScrollerState.h"
#include "corvane/ScrollBar.h"
#include "objc/Runtime.h"

#include <functional>
#include <memory>

namespace controls {

class NSScroller : public crv::ScrollBar, public NSScrollerDelegate {
 public:
  NSScroller(crv::Window& window, const base::IntRect& bounds);
  ~NSScroller() override;

  // Raised at the end of every style assignment, after the flags are set and
  // before the view draws again, so that the owner can lay out its content.
  std::function<void()> styleChanged;

  AppKit::NSScrollerStyleValue style() const { return state_.style(); }
  // Applies a style: the flags, styleChanged, a redraw and a flash. Any value
  // is recorded; one outside the four styles keeps the flags it had.
  void setStyle(AppKit::NSScrollerStyleValue value);
  // Whether the scroll bar lies over its owner's content (and fades).
  bool overlaysContent() const { return state_.overlaysContent(); }

  // The range and position; a change flashes the scroll bar while its
  // maximum is above 0, an unchanged value does nothing at all.
  std::int64_t maximum() const { return Maximum(); }
  void setMaximum(std::int64_t maximum);
  std::int64_t value() const { return Value(); }
  void setValue(std::int64_t value);

  // Opaque now, fading 2 seconds later (in the overlay styles).
  virtual void flash();

  bool shouldDrawTrack() override { return state_.drawsTrack(); }
  AppKit::NSScrollerStyleValue styleGet() override { return style(); }
  void styleSet(AppKit::NSScrollerStyleValue value) override { setStyle(value); }

  void open() override;
  void close() override;

  // Whether a fade is counting down (for tests and owners that wait for it).
  bool fadePending() const { return state_.fadePending(); }

  // The one-time installation of the shared parts; later calls do nothing.
  static void hack();
  static bool hacked();
  // Registers the scroll bar of a native view; the map holds it weakly.
  static void notificationMapAdd(objc::Handle view, const std::shared_ptr<NSScrollerDelegate>& scroller);
  // Removes the latest registration of the view (a log line when there is none).
  static void notificationMapRemove(objc::Handle view);
  // Removes every registration of the scroll bar and every dead one.
  static void notificationMapRemove(const std::weak_ptr<NSScrollerDelegate>& scroller);
  // The system's preferred style changed: every live scroll bar that follows
  // the system applies its style again.
  static void scrollerStyleChangedHandler();

 private:
  OverlayScrollerState::Surface surface();

  OverlayScrollerState state_;
};

}  // namespace controls
