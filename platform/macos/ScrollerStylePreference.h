#pragma once
// The scroll bar style the user prefers, which GNUstep answers with a fixed
// "legacy": +[NSScroller preferredScrollerStyle] answers the desktop's own
// setting (GNOME's "overlay-scrolling": overlay when on), and a change of
// that setting posts "NSPreferredScrollerStyleDidChangeNotification" (no
// object) on the default notification center, on the main thread. Without
// the setting the answer stays GNUstep's.

namespace macos {

// Replaces the class method (once). The desktop setting is watched from the
// first time the preference is asked for, from the main run loop (no thread);
// main thread.
void installScrollerStylePreference();

}  // namespace macos
