#include "MouseSettings.h"

#include "objc/ns/Application.h"

#include <dlfcn.h>

namespace crv {

void readMouseSettingsEarly() {
  static bool done = false;
  if (done) return;
  // The display server is reached by GNUstep's accessor function, looked up
  // by name like every other GNUstep entry point.
  using CurrentServer = id (*)();
  auto current = reinterpret_cast<CurrentServer>(dlsym(RTLD_DEFAULT, "GSCurrentServer"));
  const ns::DisplayServer server(current != nullptr ? current() : nil);
  if (!server || !server.respondsTo("initializeMouse")) return;
  server.initializeMouse();
  done = true;
}

}  // namespace crv
