#include "macos/LaunchXConnection.h"

#include <X11/Xlib.h>

#include <memory>

namespace macos {
namespace {

using Connection = std::unique_ptr<::Display, int (*)(::Display*)>;

Connection& connection() {
  static Connection open(nullptr, &XCloseDisplay);
  return open;
}

}  // namespace

::Display* launchXConnection() {
  Connection& open = connection();
  if (!open) open.reset(XOpenDisplay(nullptr));
  return open.get();
}

void closeLaunchXConnection() { connection().reset(); }

}  // namespace macos
