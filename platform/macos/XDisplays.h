#pragma once
// Reading the display list from the X server: RandR monitors, the EDID of
// their outputs and the desktop's work area.

#include "macos/DisplayLayout.h"

#include <X11/Xlib.h>

#include <memory>

namespace macos {

struct XDisplayCloser {
  void operator()(::Display* display) const noexcept { XCloseDisplay(display); }
};
using XConnection = std::unique_ptr<::Display, XDisplayCloser>;

// The displays the X server reports, main (primary) display first. A server
// without RandR monitors answers one display covering the whole root.
DisplayLayout readXDisplays(::Display* display);

// The real size of the X root, in pixels (= points).
void readRootSize(::Display* display, double& width, double& height);

}  // namespace macos
