#pragma once
// A window's delegate hears the window notifications that the home platform
// sends it and GNUstep leaves out when the delegate is set: occlusion, full
// screen and live resize. GNUstep subscribes a delegate only to the older
// notifications it knows.

namespace macos {

// Replaces -[NSWindow setDelegate:] so that the delegate is also subscribed
// to those notifications of its window for every selector it answers. Safe to
// call again.
void installWindowDelegateNotifications();

}  // namespace macos
