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

#include <algorithm>
#include <utility>
#include <vector>

namespace macos {
namespace {

IMP originalOrderWindow = nullptr;

// The window manager moves the focus once it has seen the window unmapped;
// a second look covers a slow one.
constexpr double kFirstLook = 0.05;
constexpr double kSecondLook = 0.3;

// Windows on their way out that still show, each with what runs when it is
// shown again. Not retained: a window leaves the list as it goes.
struct LeavingWindow {
  id window;
  std::function<void()> shownAgain;
};

std::vector<LeavingWindow>& leavingWindows() {
  static std::vector<LeavingWindow> windows;
  return windows;
}

bool isLeaving(id window) {
  return std::ranges::any_of(leavingWindows(), [&](const LeavingWindow& w) { return w.window == window; });
}

// Takes the window off the list; what was to run when it is shown again.
std::function<void()> stopLeaving(id window) {
  auto& windows = leavingWindows();
  const auto found = std::ranges::find_if(windows, [&](const LeavingWindow& w) { return w.window == window; });
  if (found == windows.end()) return {};
  std::function<void()> shownAgain = std::move(found->shownAgain);
  windows.erase(found);
  return shownAgain;
}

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

id menuBarWindow() {
  const ns::Menu bar(ns::Application::shared().mainMenu());
  return bar ? bar.window().get() : nil;
}

bool aMenuIsOpen() {
  const id bar = menuBarWindow();
  const ns::Array ordered = ns::Application::shared().orderedWindows();
  for (unsigned long i = 0; i < ordered.count(); ++i) {
    const ns::Window window(ordered.objectAt(i));
    if (window.get() != bar && window.isKindOf("NSMenuPanel") && window.isVisible()) return true;
  }
  return false;
}

// Whether the keyboard is on the program's menu bar while none of its menus
// is open: where a window manager leaves it after the click that chose a
// menu item, but no place to type into.
bool keyboardIsOnTheIdleMenuBar(::Display* x) {
  const NativeXWindow barX = nativeXWindowOf(menuBarWindow());
  return barX.window != 0 && keyboardIsWithin(x, barX.window) && !aMenuIsOpen();
}

// Whether the keyboard is in a window of the program's other than GNUstep's
// key window `key`, while none of its menus is open. GNUstep asked for the
// focus of a window it made key as it showed it, before a window manager
// had shown its frame, which the X server refuses; fluxbox then left it in
// the window it was in (the sign-up window, under a window that came a
// moment after the click that brought it).
bool keyboardIsInAnotherWindowThanTheKey(::Display* x, const ns::Window& key) {
  if (!key || !key.isKeyWindow() || aMenuIsOpen()) return false;
  for (const id window : ns::Application::shared().windows()) {
    if (window == key.get() || window == menuBarWindow() || !ns::Window(window).isVisible()) continue;
    const NativeXWindow other = nativeXWindowOf(window);
    if (other.window != 0 && keyboardIsWithin(x, other.window)) return true;
  }
  return false;
}

// Whether the window is mapped but not shown yet: a window manager has not
// mapped the frame it put it in.
bool awaitsItsFrame(const ns::Window& window) {
  const NativeXWindow x = nativeXWindowOf(window.get());
  if (x.display == nullptr) return false;
  const IgnoringXErrors gone(x.display);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x.display, x.window, &attributes) != 0 && attributes.map_state == IsUnviewable;
}

bool takesKeys(const ns::Window& window) {
  return window && window.isVisible() && window.canBecomeKeyWindow() && !window.isKindOf("NSMenuPanel") &&
         !isLeaving(window.get());
}

// GNUstep's key window when it still shows, else the frontmost window that
// takes keys, else the menu bar; never `going`, nor a window on its way out.
id windowForTheKeyboard(id going = nil) {
  const ns::Application app = ns::Application::shared();
  if (const ns::Window key(app.keyWindow()); key && key.get() != going && key.isVisible() && !isLeaving(key.get())) {
    return key.get();
  }
  const ns::Array ordered = app.orderedWindows();
  for (unsigned long i = 0; i < ordered.count(); ++i) {
    if (const ns::Window window(ordered.objectAt(i)); window.get() != going && takesKeys(window)) return window.get();
  }
  return menuBarWindow();
}

// How the X focus reaches a window: set by the program at once, or asked of
// the window manager, which activates (and raises) the window at its own time.
enum class FocusRoad { Direct, AsTheDesktopWould };

void giveTheKeyboardTo(const ns::Window& window, FocusRoad road) {
  const NativeXWindow target = nativeXWindowOf(window.get());
  if (target.display == nullptr || !isMapped(target.display, target.window)) return;
  if (!window.isKeyWindow()) window.makeKeyWindow();
  // GNUstep leaves out a focus request it believes outstanding. A window
  // manager is asked to activate a window of its own (it focuses it at its
  // own time, so its later requests still count); the menu bar, a dock no
  // window manager activates, and a bare server's window get the focus
  // directly, "now": fluxbox moved it later than the program's last event.
  const bool asksTheWindowManager = road == FocusRoad::AsTheDesktopWould && ewmhWindowManagerRuns(target.display) &&
                                    window.get() != menuBarWindow();
  if (asksTheWindowManager) {
    // As a pager asks (the close the user asked for came just before):
    // window managers honour it whatever the time.
    askToActivate(target.display, target.window, ActivationSource::Pager);
  } else {
    XSetInputFocus(target.display, target.window, RevertToParent, CurrentTime);
  }
  XFlush(target.display);
}

// Looks still to come after the key window went or a window that takes keys
// was shown. A window shown starts them again: its focus is on its way, and
// a look only acts where the keyboard is still nowhere, or idle on the menu
// bar while another window is there for it.
// A look that finds the window for the keyboard still waiting for its frame
// looks again a moment later, at most kLooksForAFrame times.
int looksLeft = 0;
int looksForAFrame = 0;
constexpr int kLooksForAFrame = 40;
constexpr double kFrameLook = 0.1;

id keeper();

void giveBackTheKeyboard(id, SEL, id) {
  if (looksLeft <= 0) return;
  --looksLeft;
  objc::runGuarded("keyboard after a close", [] {
    ::Display* x = gnustepXConnection();
    if (x == nullptr) return;
    const ns::Window window(windowForTheKeyboard());
    if (window.get() != menuBarWindow() && awaitsItsFrame(window) && looksForAFrame < kLooksForAFrame) {
      ++looksForAFrame;
      ++looksLeft;
      ns::performLater(keeper(), objc::sel("giveBackTheKeyboard:"), kFrameLook);
      return;
    }
    const bool free = keyboardIsNowhere(x) ||
                      (window.get() != menuBarWindow() &&
                       (keyboardIsOnTheIdleMenuBar(x) || keyboardIsInAnotherWindowThanTheKey(x, window)));
    if (free) giveTheKeyboardTo(window, FocusRoad::AsTheDesktopWould);
  });
}

id keeper() {
  static objc::Ref object = [] {
    Class cls = objc::ClassBuilder("SKKeyboardKeeper", "NSObject").method("giveBackTheKeyboard:", &giveBackTheKeyboard).build();
    return objc::Ref::adopt(objc::allocInit(cls));
  }();
  return object.get();
}

void lookAgainSoon() {
  looksLeft = 2;  // kFirstLook and kSecondLook
  looksForAFrame = 0;
  objc::runGuarded("keyboard after a close: waiting for the window manager", [] {
    for (const double delay : {kFirstLook, kSecondLook}) {
      ns::performLater(keeper(), objc::sel("giveBackTheKeyboard:"), delay);
    }
  });
}

// Whether the window that goes has the keyboard: it is GNUstep's key window,
// or the X focus is in it all the same.
bool hasTheKeyboard(id nsWindow) {
  if (ns::Window(nsWindow).isKeyWindow()) return true;
  const NativeXWindow x = nativeXWindowOf(nsWindow);
  return keyboardIsWithin(x.display, x.window);
}

// Moves the keyboard off a window that goes while the X focus is in it, to
// the window that takes it next, before the window is unmapped: a key typed
// meanwhile reaches that window, and a window manager sees the focus gone
// before it sees the unmap, so it has no focus to move on. The focus of
// another program is left where it is.
void handOnBeforeGoing(id nsWindow) {
  const NativeXWindow going = nativeXWindowOf(nsWindow);
  if (going.display == nullptr || !keyboardIsWithin(going.display, going.window)) return;
  const ns::Window next(windowForTheKeyboard(nsWindow));
  if (next) giveTheKeyboardTo(next, FocusRoad::Direct);
}

void orderWindow(id self, SEL selector, ns::WindowOrderingMode place, objc::NSInteger relativeTo) {
  std::function<void()> shownAgain;
  bool keyGoes = false;
  objc::runGuarded("keyboard after a close: the window ordered", [&] {
    if (place != ns::WindowOut) {
      shownAgain = stopLeaving(self);
      return;
    }
    stopLeaving(self);
    keyGoes = hasTheKeyboard(self);
    if (keyGoes) handOnBeforeGoing(self);
  });
  objc::functionCast<void (*)(id, SEL, ns::WindowOrderingMode, objc::NSInteger)>(originalOrderWindow)(
      self, selector, place, relativeTo);
  if (shownAgain) objc::runGuarded("keyboard after a close: a window shown again", shownAgain);
  // A window shown at launch (an alert before any other window) got no
  // keyboard under fluxbox on a busy machine: the focus stayed on the root.
  const bool shownTakingKeys =
      !keyGoes && place != ns::WindowOut &&
      objc::runGuardedOr("keyboard after a close: a window shown", false, [&] { return takesKeys(ns::Window(self)); });
  if (keyGoes || shownTakingKeys) lookAgainSoon();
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

void passTheKeyboardOn(id nsWindow, std::function<void()> shownAgain) {
  if (nsWindow == nil) return;
  objc::runGuarded("keyboard after a close: a window on its way out", [&] {
    stopLeaving(nsWindow);
    leavingWindows().push_back({nsWindow, std::move(shownAgain)});
    if (!hasTheKeyboard(nsWindow)) return;
    handOnBeforeGoing(nsWindow);
    lookAgainSoon();
  });
}

}  // namespace macos
