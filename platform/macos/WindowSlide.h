#pragma once
// A window's animated frame change as the home platform makes it: the window
// slides to the new frame and the call returns once it is there. GNUstep
// slides it on the run loop's timers after the call has returned, so the
// window went on moving under whatever moved it next (a drag, a refit on
// another display), and a caller could not tell its own moves from the
// slide's. A window that keeps its size is not drawn again on the way (GNUstep
// drew it whole at every step, seconds for one as large as its display).

namespace macos {

// Replaces -[NSWindow setFrame:display:animate:]; once.
void installBlockingWindowSlides();

}  // namespace macos
