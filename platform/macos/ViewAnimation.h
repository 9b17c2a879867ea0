#pragma once
// Animated changes of native views and windows, which GNUstep lacks:
// NSAnimationContext groupings with duration, timing function and completion
// handler, and an `animator` proxy on NSView and NSWindow whose setFrame:,
// setFrameOrigin:, setFrameSize:, setBounds: and setAlphaValue: move the
// target there over the current context's duration. A grouping's completion
// handler runs from the run loop once the grouping has ended and every
// animation started inside it has finished (at once when there were none).

#include "NativeBlocks.h"
#include "NativeTimingFunction.h"
#include "objc/Runtime.h"

#include <cstddef>
#include <exception>
#include <functional>

namespace macos {

// Installs the groupings, the proxies and the timing-function class; once.
// Call it at start-up, before anything looks up CAMediaTimingFunction.
void installViewAnimation();

// Stops the animations that move a view or window; each counts as finished
// for its groupings. The target keeps the value it has reached.
void removeViewAnimations(id target);
std::size_t runningViewAnimationCount();
// Where a failure raised by a completion handler goes (it is never allowed
// to cross the run loop's native frames).
void setViewAnimationFailureHandler(std::function<void(std::exception_ptr)> handler);

}  // namespace macos
