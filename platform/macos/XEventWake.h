#pragma once
// Ends the run loop's wait for X events that Xlib has already read.
//
// GNUstep's X event source asks, before each wait, whether Xlib holds events
// it read off the connection during some round trip (a pointer query, a
// property read). When it does, GNUstep moves them into the application's
// event queue but does not end the wait it is in, so they sit there until
// the next input arrives: the last motion of a drag, the release that ends
// it, the exposure after a resize, all left until the user moves the mouse
// again. With this installed the source waits on its connection as usual and
// a byte on a pipe of ours ends the wait at once; the pipe's watcher moves the
// events, and the loop hands them out.

namespace macos {

// Once, after GNUstep's display server exists.
void installXEventWake();

}  // namespace macos
