/*
 * Opens the shared X connection on the first call and closes it at exit; a null connection is
 * never passed to XCloseDisplay.
 */
#include "macos/LaunchXConnection.h"

#include <X11/Xlib.h>

#include <memory>

namespace macos {

::Display* launchXConnection() {
  static const std::unique_ptr<::Display, int (*)(::Display*)> connection(XOpenDisplay(nullptr), &XCloseDisplay);
  return connection.get();
}

}  // namespace macos
