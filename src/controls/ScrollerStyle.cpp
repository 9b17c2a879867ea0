/*
 * Maps a scroll bar style to its overlay and track flags.
 */
#include "ScrollerStyle.h"

namespace controls {

ScrollerFlags scrollerFlagsFor(AppKit::NSScrollerStyleValue style, bool systemPrefersOverlay,
                               ScrollerFlags previous) {
  using AppKit::NSScrollerStyleValue;
  switch (style) {
    case NSScrollerStyleValue::legacy:
      return {false, true};
    case NSScrollerStyleValue::overlay:
      return {true, false};
    case NSScrollerStyleValue::legacyWithoutTrack:
      return {false, false};
    case NSScrollerStyleValue::followSystem:
      return {systemPrefersOverlay, !systemPrefersOverlay};
  }
  // Reached only by a value outside the four styles, such as one cast from a raw number: the flags
  // stay as before.
  return previous;
}

}  // namespace controls
