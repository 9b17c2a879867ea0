#include "MouseSettings.h"

#include "objc/Runtime.h"

#include <dlfcn.h>

namespace crv {

void readMouseSettingsEarly() {
  static bool done = false;
  if (done) return;
  // The display server is reached by GNUstep's accessor function, looked up
  // by name like every other GNUstep entry point.
  using CurrentServer = id (*)();
  auto current = reinterpret_cast<CurrentServer>(dlsym(RTLD_DEFAULT, "GSCurrentServer"));
  id server = current != nullptr ? current() : nil;
  if (server == nil || !objc::respondsTo(server, "initializeMouse")) return;
  objc::send<void>(server, objc::selector<"initializeMouse">());
  done = true;
}

}  // namespace crv
