#pragma once
// What each scroll bar style means for an overlay-capable scroll bar: whether
// it lies over its content (and fades) and whether its track is drawn. Pure.

#include "bridge/NSScrollerStyleValue.h"

namespace controls {

struct ScrollerFlags {
  bool overlaysContent = false;
  bool drawsTrack = false;
  friend bool operator==(const ScrollerFlags&, const ScrollerFlags&) = default;
};

// The flags of `style`. Following the system overlays exactly when the
// system prefers overlay scroll bars and then draws no track; a value
// outside the four styles keeps the `previous` flags.
ScrollerFlags scrollerFlagsFor(AppKit::NSScrollerStyleValue style, bool systemPrefersOverlay,
                               ScrollerFlags previous);

}  // namespace controls
