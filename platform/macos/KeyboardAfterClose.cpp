#include "macos/KeyboardAfterClose.h"

#include "macos/NativeXWindow.h"
#include "macos/XQueries.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Menu.h"
#include "objc/ns/RunLoop.h"
#include "objc/ns/Window.h"

#include <X11/Xatom.h>

namespace macos {
namespace {

IMP originalOrderWindow = nullptr;

// The window manager moves the focus once it has seen the window unmapped;
// a second look covers a slow one.
constexpr double kFirstLook = 0.05;
constexpr double kSecondLook = 0.3;

// Whether the keyboard is nowhere a user could type into: no window, the
// root, a window no longer shown, or the window manager's own hidden window
// (openbox's, when it found nothing to focus).
bool keyboardIsNowhere(::Display* x) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(x)) return true;
  const std::vector<long> check = longProperty(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.size() == 1 && static_cast<Window>(check[0]) == focus) return true;
  const IgnoringXErrors gone(x);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x, focus, &attributes) == 0 || attributes.map_state != IsViewable;
}

bool takesKeys(const ns::Window& window) {
  return window && window.isVisible() && window.canBecomeKeyWindow() && !window.isKindOf("NSMenuPanel");
}

// GNUstep's key window when it still shows, else the frontmost window that
// takes keys, else the menu bar.
id windowForTheKeyboard() {
  const ns::Application app = ns::Application::shared();
  if (const ns::Window key(app.keyWindow()); key && key.isVisible()) return key.get();
  const ns::Array ordered = app.orderedWindows();
  for (unsigned long i = 0; i < ordered.count(); ++i) {
    if (const ns::Window window(ordered.objectAt(i)); takesKeys(window)) return window.get();
  }
  const ns::Menu bar(app.mainMenu());
  return bar ? bar.window().get() : nil;
}

// Looks still to come after the key window went or a window that takes keys
// was shown. A window shown starts them again: its focus is on its way, and
// a look only acts where the keyboard is still nowhere.
int looksLeft = 0;

void giveBackTheKeyboard(id, SEL, id) {
  if (looksLeft <= 0) return;
  --looksLeft;
  objc::runGuarded("keyboard after a close", [] {
    ::Display* x = gnustepXConnection();
    if (x == nullptr || !keyboardIsNowhere(x)) return;
    const ns::Window window(windowForTheKeyboard());
    const NativeXWindow target = nativeXWindowOf(window.get());
    if (target.display == nullptr || !isMapped(target.display, target.window)) return;
    if (!window.isKeyWindow()) window.makeKeyWindow();
    // GNUstep leaves out a focus request it believes outstanding. A window
    // manager is asked to activate a window of its own (it focuses it at its
    // own time, so its later requests still count); the menu bar, a dock no
    // window manager activates, and a bare server's window get the focus
    // directly, "now": fluxbox moved it later than the program's last event.
    const bool asksTheWindowManager =
        ewmhWindowManagerRuns(target.display) && window.get() != ns::Menu(ns::Application::shared().mainMenu()).window().get();
    if (asksTheWindowManager) {
      // As a pager asks (the close the user asked for came just before):
      // window managers honour it whatever the time.
      askToActivate(target.display, target.window, ActivationSource::Pager);
    } else {
      XSetInputFocus(target.display, target.window, RevertToParent, CurrentTime);
    }
    XFlush(target.display);
  });
}

id keeper() {
  static objc::Ref object = [] {
    Class cls = objc::ClassBuilder("SKKeyboardKeeper", "NSObject").method("giveBackTheKeyboard:", &giveBackTheKeyboard).build();
    return objc::Ref::adopt(objc::allocInit(cls));
  }();
  return object.get();
}

// Whether the window that goes has the keyboard: it is GNUstep's key window,
// or the keyboard is in another program's view embedded in it (GNUstep
// counts that as the keyboard gone elsewhere, and lets go of its key window).
bool hasTheKeyboard(id nsWindow) {
  if (ns::Window(nsWindow).isKeyWindow()) return true;
  const NativeXWindow x = nativeXWindowOf(nsWindow);
  return keyboardIsWithin(x.display, x.window);
}

void orderWindow(id self, SEL selector, ns::WindowOrderingMode place, objc::NSInteger relativeTo) {
  const bool keyGoes =
      place == ns::WindowOut &&
      objc::runGuardedOr("keyboard after a close: the window going", false, [&] { return hasTheKeyboard(self); });
  objc::functionCast<void (*)(id, SEL, ns::WindowOrderingMode, objc::NSInteger)>(originalOrderWindow)(
      self, selector, place, relativeTo);
  // A window shown at launch (an alert before any other window) got no
  // keyboard under fluxbox on a busy machine: the focus stayed on the root.
  const bool shownTakingKeys =
      !keyGoes && place != ns::WindowOut &&
      objc::runGuardedOr("keyboard after a close: a window shown", false, [&] { return takesKeys(ns::Window(self)); });
  if (!keyGoes && !shownTakingKeys) return;
  looksLeft = 2;  // kFirstLook and kSecondLook
  objc::runGuarded("keyboard after a close: waiting for the window manager", [] {
    for (const double delay : {kFirstLook, kSecondLook}) {
      ns::performLater(keeper(), objc::sel("giveBackTheKeyboard:"), delay);
    }
  });
}

}  // namespace

void installKeyboardAfterClose() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class windowClass = objc::classNamed("NSWindow");
  if (windowClass == Nil) return;
  originalOrderWindow = objc::replaceMethodKeepingTypes(windowClass, "orderWindow:relativeTo:", &orderWindow);
}

}  // namespace macos
