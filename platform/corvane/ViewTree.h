#pragma once
// Messages that reach every view of a window, as the home platform sends
// its views the news that concerns them all (a new backing scale, a new
// effective appearance).

#include "objc/Runtime.h"

namespace crv {

// Sends `selector` (no arguments) to `view` and to every view below it, the
// view before its subviews, each that answers it.
void sendToViewTree(id view, const char* selector);

// The same for the content view of every window of the application.
void sendToEveryWindowsViews(const char* selector);

}  // namespace crv
