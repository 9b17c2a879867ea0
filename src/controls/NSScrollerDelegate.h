#pragma once
// What the overlay scroll bar's process-wide parts (the track drawing and the
// system style change) ask of each scroll bar they find for a native view.

#include "bridge/NSScrollerStyleValue.h"

namespace controls {

class NSScrollerDelegate {
 public:
  virtual ~NSScrollerDelegate() = default;
  // Whether the native view's track is to be drawn.
  virtual bool shouldDrawTrack() = 0;
  virtual AppKit::NSScrollerStyleValue styleGet() = 0;
  virtual void styleSet(AppKit::NSScrollerStyleValue value) = 0;
};

}  // namespace controls
