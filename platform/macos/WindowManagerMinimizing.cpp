#include "macos/WindowManagerMinimizing.h"

#include "macos/XQueries.h"
#include "objc/Ref.h"
#include "objc/ns/Collections.h"
#include "objc/ns/UserDefaults.h"

#include <X11/Xlib.h>

namespace macos {

void letWindowManagerMinimize(::Display* display) {
  if (display == nullptr || !ewmhWindowManagerRuns(display)) return;
  objc::AutoreleasePool pool;
  const ns::MutableDictionary settings = ns::MutableDictionary::make();
  // As text: some GNUstep versions read the setting as a string first.
  settings.setObject(ns::String::make("NO").get(), "GSAppOwnsMiniwindow");
  ns::UserDefaults::standard().registerDefaults(settings);
}

}  // namespace macos
