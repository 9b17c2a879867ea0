#include "macos/OrderedWindows.h"

#include "macos/NativeXWindow.h"
#include "macos/XQueries.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Number.h"
#include "objc/ns/Window.h"

#include <X11/Xatom.h>

#include <map>
#include <stdexcept>

namespace macos {
namespace {

using WindowList = id (*)(id, SEL);
WindowList originalWindowList = nullptr;

// The numbers of the shown windows, front first, from the root's children
// (bottom first): each of the program's windows is one of them without a
// window manager. None when the server cannot say.
id stackedWindowNumbers(::Display* x) {
  std::map<Window, objc::NSInteger> shown;
  for (const id window : ns::Application::shared().windows()) {
    const ns::Window nsWindow(window);
    if (!nsWindow.isVisible()) continue;
    if (const Window xWindow = nativeXWindowOf(window).window; xWindow != 0) shown[xWindow] = nsWindow.windowNumber();
  }
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) return nil;
  const ns::MutableArray numbers = ns::MutableArray::make(shown.size());
  for (unsigned i = count; i-- > 0;) {
    if (const auto found = shown.find(children[i]); found != shown.end()) {
      numbers.add(ns::Number::withInt(static_cast<int>(found->second)).get());
    }
  }
  if (children != nullptr) XFree(children);
  return numbers.get();
}

id windowList(id self, SEL selector) {
  const id stacked = objc::runGuardedOr<id>("the program's windows front to back", nil, []() -> id {
    ::Display* x = gnustepXConnection();
    if (x == nullptr) return nil;
    // A window manager's list, when there is one, is GNUstep's own answer.
    if (!longProperty(x, DefaultRootWindow(x), "_NET_CLIENT_LIST_STACKING", XA_WINDOW).empty()) return nil;
    return stackedWindowNumbers(x);
  });
  return stacked != nil ? stacked : originalWindowList(self, selector);
}

}  // namespace

void installOrderedWindows() {
  static bool installed = false;
  if (installed) return;
  Class server = objc::classNamed("XGServer");
  if (server == Nil) throw std::logic_error("ordered windows: GNUstep's X display server is not loaded");
  originalWindowList = objc::functionCast<WindowList>(objc::replaceMethodKeepingTypes(server, "windowlist", &windowList));
  installed = true;
}

}  // namespace macos
