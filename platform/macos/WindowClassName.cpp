/*
 * Makes the X class (WM_CLASS) of each GNUstep window the process name, keeping any instance name
 * the window already has. The server method that creates X windows is replaced, so each later
 * window gets its class right after GNUstep makes it. Windows that already exist are set once, at
 * install.
 */
#include "macos/WindowClassName.h"

#include "macos/NativeXWindow.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Process.h"

#include <X11/Xutil.h>

#include <string>

namespace macos {
namespace {

IMP originalMakeWindow = nullptr;

std::string& programName() {
  static std::string name;
  return name;
}

// Keeps the window's current instance name if it has one, else uses the program name. For example,
// a hint of ("Foo", "GNUstep") becomes ("Foo", process name). The strings XGetClassHint returns
// are freed with XFree.
void classAfterTheProgram(::Display* x, Window window) {
  if (x == nullptr || window == 0) return;
  std::string instance = programName();
  if (XClassHint hint{}; XGetClassHint(x, window, &hint) != 0) {
    if (hint.res_name != nullptr) instance = hint.res_name;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XClassHint hint{instance.data(), programName().data()};
  XSetClassHint(x, window, &hint);
}

// -[XGServer window::::], which makes the X window of a GNUstep window and
// answers its number.
int makeWindow(id self, SEL selector, objc::NSRect frame, objc::NSUInteger backing, unsigned style, int screen) {
  // GNUstep's method runs first, so the X window exists before its class is changed.
  const int number = objc::functionCast<int (*)(id, SEL, objc::NSRect, objc::NSUInteger, unsigned, int)>(
      originalMakeWindow)(self, selector, frame, backing, style, screen);
  objc::runGuarded("the class of a new window", [&] {
    const NativeXWindow made = nativeXWindowNumbered(number);
    classAfterTheProgram(made.display, made.window);
  });
  return number;
}

}  // namespace

void classWindowsAfterTheProgram() {
  static bool installed = false;
  if (installed) return;
  const id server = gnustepServer();
  ::Display* x = gnustepXConnection();
  if (server == nil || x == nullptr) return;
  // Set only once the server and the X connection exist, so a call made before GNUstep connects
  // can be repeated later.
  installed = true;
  programName() = ns::ProcessInfo::current().processName();
  originalMakeWindow = objc::replaceMethodKeepingTypes(object_getClass(server), "window::::", &makeWindow);
  classAfterTheProgram(x, ns::DisplayServer(server).groupLeaderWindow());
  // GNUstep's icon window comes with the application.
  const ns::Array made = ns::Application::shared().windows();
  for (unsigned long i = 0; i < made.count(); ++i) {
    const NativeXWindow window = nativeXWindowOf(made.objectAt(i));
    classAfterTheProgram(window.display, window.window);
  }
  // Sends the queued property changes to the X server now.
  XFlush(x);
}

}  // namespace macos
