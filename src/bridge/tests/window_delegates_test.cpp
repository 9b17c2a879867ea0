// The window-delegate bridge against real windows: display changes and moves
// arrive from the native callbacks; the other callbacks answer the proposed
// values unless a delegate changes them; failures stay inside the callback.

#include "RunAlone.h"
#include "ExtensionTestSupport.h"

#include "bridge/NSWindowDelegates.h"

#include "DisplayLayoutFixture.h"
#include "RunLoopUntil.h"
#include "XWindows.h"
#include "corvane/Exceptions.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Number.h"
#include "objc/ns/Window.h"
#include "objc/ns/WindowDelegate.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Records each callback as its name and window handle, in call order. `fail` makes every callback
// throw after recording; `changeSheet` and `sheetRect` replace the proposed sheet rect;
// `extraOptions` is ORed into the proposed presentation options.
class RecordingDelegate : public NSWindowDelegates::NSWindowDelegate {
 public:
  std::vector<std::pair<std::string, objc::Handle>> calls;
  bool fail = false;
  Foundation::NSRect sheetRect{};
  bool changeSheet = false;
  std::uint64_t extraOptions = 0;

  // Number of recorded calls under `name`, over the whole history since the last clear.
  int count(const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](auto& c) { return c.first == name; }));
  }

  void NSWindow_didChangeOcclusionState(objc::Handle w) override { note("occlusion", w); }
  void NSWindow_didChangeScreen(objc::Handle w) override { note("screen", w); }
  void NSWindow_willEnterFullScreen(objc::Handle w) override { note("enterFullScreen", w); }
  void NSWindow_willExitFullScreen(objc::Handle w) override { note("exitFullScreen", w); }
  void NSWindow_willMove(objc::Handle w) override { note("move", w); }
  void NSWindow_willStartLiveResize(objc::Handle w) override { note("liveResize", w); }
  // `rect` arrives holding the proposed value and is left untouched unless `changeSheet` is set,
  // so the bridge answers the proposal by default.
  void NSWindow_willPositionSheetUsingRect(objc::Handle w, objc::Handle, Foundation::NSRect& rect) override {
    note("sheet", w);
    if (changeSheet) rect = sheetRect;
  }
  // With `extraOptions` at 0 the OR leaves the proposal unchanged; 0x4 with 0x10 gives 0x14.
  void NSWindow_willUseFullScreenPresentationOptions(objc::Handle w, std::uint64_t& options) override {
    note("options", w);
    options |= extraOptions;
  }
  void NSWindow_newWindowForTab(objc::Handle w) override { note("tab", w); }

 private:
  // Records before throwing, so a failing delegate's call is still counted, and anything after
  // `note` in a callback, such as the sheet rect change, never runs.
  void note(const char* name, objc::Handle window) {
    calls.emplace_back(name, window);
    if (fail) throw std::runtime_error("delegate failed");
  }
};

// A notification as AppKit would post it for the window.
ns::Notification notificationFor(const char* name, id window) { return ns::Notification::make(name, window); }

// The delegate methods, which the bridge installs on the window controller,
// are sent as AppKit sends them.
ns::WindowDelegate controllerOf(const crv::Window& window) { return ns::WindowDelegate(window.nativeController()); }

// Sends the sheet-positioning delegate method to the window's controller with a nil sheet,
// converting the rect to the native type and the answer back.
objc::NSRect sheetRectFrom(const crv::Window& window, objc::NSRect proposed) {
  return objc::toNative(controllerOf(window).willPositionSheet(window.native(), nil, objc::fromNative(proposed)));
}

// Sends the presentation-options delegate method with `proposed` and returns the controller's
// answer unchanged.
objc::NSUInteger optionsFrom(const crv::Window& window, objc::NSUInteger proposed) {
  return controllerOf(window).willUseFullScreenPresentationOptions(window.native(), proposed);
}

// The X window whose name is `title`, searched below `window`; 0 if none.
Window findXWindowTitled(Display* display, Window window, const std::string& title) {
  // `XGetWMName` returns non-zero on success; the name buffer is freed whether or not it matches.
  XTextProperty name{};
  if (XGetWMName(display, window, &name) != 0 && name.value != nullptr) {
    const bool matches = title == reinterpret_cast<const char*>(name.value);
    XFree(name.value);
    if (matches) return window;
  }
  // Depth-first search of the children reported by `XQueryTree`, stopping at the first match; the
  // child array is freed after the loop. A window with no match anywhere below yields 0.
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count && found == 0; ++i) found = findXWindowTitled(display, children[i], title);
    if (children != nullptr) XFree(children);
  }
  return found;
}

// Moves the X window named `title` as a window manager does when the user
// drags it: behind GNUstep's back, through the X server.
bool moveXWindowTitled(const std::string& title, int x, int y) {
  // Uses a connection of its own, separate from GNUstep's. `XSync` makes the server apply the move
  // before the connection closes. The result says only whether a window was found; when none was,
  // nothing moves.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Window window = findXWindowTitled(display, DefaultRootWindow(display), title);
  if (window != 0) XMoveWindow(display, window, x, y);
  XSync(display, False);
  XCloseDisplay(display);
  return window != 0;
}

// Fixture for the tests that need the display layout; those tests treat x positions of 2300 and
// beyond as the second display.
class window_delegate_bridge : public skelby::test::DisplayLayoutTest {};

// Screen objects the test controls: which display each one stands for, and
// which one the window answers as its screen. A stand-in whose display the
// test changes is a screen object freed and re-created at the same address.
std::unordered_map<id, unsigned>& standInDisplays() {
  // Keyed by screen object address. Looking up an address never recorded inserts display 0.
  static std::unordered_map<id, unsigned> displays;
  return displays;
}
// Nil makes the window answer that it has no screen.
id standInScreenOfWindow = nil;

id standInDescription(id self, SEL) {
  return ns::Dictionary::withObject(ns::Number::withUnsignedInt(standInDisplays()[self]).get(),
                                    objc::nsString("NSScreenNumber"))
      .get();
}

// The swizzled window class's `screen`: always answers the global, not the window's real screen.
id standInScreen(id, SEL) { return standInScreenOfWindow; }

// Makes `window` answer standInScreenOfWindow as its screen while it lives.
class StandInScreens {
 public:
  // Swaps the window's class for a subclass named after it that overrides only `screen`; the
  // destructor puts the original class back.
  explicit StandInScreens(id window) : window_(window), original_(object_getClass(window)) {
    const std::string name = "BridgeTestStandIn" + objc::classNameOf(window);
    object_setClass(window, objc::ClassBuilder(name.c_str(), class_getName(original_))
                                .method("screen", &standInScreen)
                                .build());
  }
  StandInScreens(const StandInScreens&) = delete;
  StandInScreens& operator=(const StandInScreens&) = delete;
  // Restores the class and clears the global so a later window cannot answer a stale screen.
  ~StandInScreens() {
    object_setClass(window_, original_);
    standInScreenOfWindow = nil;
  }
  id make(unsigned display) {
    Class cls = objc::ClassBuilder("BridgeTestStandInScreen", "NSObject")
                    .method("deviceDescription", &standInDescription)
                    .build();
    screens_.push_back(objc::Ref::adopt(objc::allocInit(cls)));
    standInDisplays()[screens_.back().get()] = display;
    return screens_.back().get();
  }

 private:
  id window_;
  Class original_;
  std::vector<objc::Ref> screens_;
};

}  // namespace

// The display a window is on is told apart by its id, not by the screen
// object: a re-created object at a freed address is a change when its display
// differs, and a new object for the same display is none.
TEST(window_delegate_bridge_callbacks, display_changes_are_told_apart_by_display_not_by_screen_object) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow();
  StandInScreens screens(window->native());
  id reused = screens.make(1);
  standInScreenOfWindow = reused;
  auto delegate = std::make_shared<RecordingDelegate>();
  NSWindowDelegates::registerDelegateForWindow(delegate, window.get());
  // Sends the screen-change notification straight to the controller and returns the running total
  // of `screen` calls.
  auto announce = [&] {
    controllerOf(*window).windowDidChangeScreen(
        notificationFor("NSWindowDidChangeScreenNotification", window->native()));
    return delegate->count("screen");
  };

  // `heard` is the cumulative total after each step: another display on the same object gives 1;
  // no change keeps 1; a new object on the same display keeps 1; no screen gives 2; back to
  // display 1 gives 3.
  const struct {
    const char* step;
    std::function<void()> change;
    int heard;
  } steps[] = {
      {"same object, now another display", [&] { standInDisplays()[reused] = 2; }, 1},
      {"announced again without a change", [] {}, 1},
      {"a new object for the same display", [&] { standInScreenOfWindow = screens.make(2); }, 1},
      {"no display at all", [] { standInScreenOfWindow = nil; }, 2},
      {"back on the first display", [&] { standInScreenOfWindow = screens.make(1); }, 3},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(announce(), step.heard) << step.step;
  }
  // Unregistered while the swizzled class is still in place; the swizzle is undone when `screens`
  // goes out of scope.
  NSWindowDelegates::unregisterWindow(window.get());
}

TEST_F(window_delegate_bridge, window_moved_to_the_other_display_reaches_its_delegate_once) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow({200, 200, 400, 300});
  auto delegate = std::make_shared<RecordingDelegate>();
  NSWindowDelegates::registerDelegateForWindow(delegate, window.get());

  // Waits for the first `screen` call, then runs the loop a while longer so any duplicate would be
  // counted before checking for exactly one.
  window->setLeft(2400);  // onto the second display
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return delegate->count("screen") > 0; }));
  skelby::test::runLoopFor(300ms);
  EXPECT_EQ(delegate->count("screen"), 1);
  EXPECT_EQ(delegate->calls.front().second, window->Handle());
  EXPECT_GE(delegate->count("move"), 1);

  // A move that stays on the same display must add no `screen` call, only moves.
  window->setLeft(2600);  // a move within the same display
  skelby::test::runLoopFor(300ms);
  EXPECT_EQ(delegate->count("screen"), 1);
}

TEST_F(window_delegate_bridge, window_dragged_to_the_other_display_from_outside_reaches_its_delegate) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow({300, 300, 400, 300}, "bridge drag test");
  auto delegate = std::make_shared<RecordingDelegate>();
  NSWindowDelegates::registerDelegateForWindow(delegate, window.get());

  // Moving through the X server bypasses the window's own setters; the assert first checks that
  // the window was found by its title.
  ASSERT_TRUE(moveXWindowTitled("bridge drag test", 2300, 300));
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return delegate->count("screen") > 0; }));
  EXPECT_EQ(delegate->count("screen"), 1);
  EXPECT_EQ(delegate->calls.back().second, window->Handle());
}

// What another program's window does on the X server: cover a rectangle of
// the root, and come and go.
class CoveringXWindow {
 public:
  // `override_redirect` keeps the window manager from managing the window, so it sits exactly on
  // the given rectangle. Nothing is shown until `show`.
  CoveringXWindow(int x, int y, int width, int height) : display_(XOpenDisplay(nullptr)) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  }
  CoveringXWindow(const CoveringXWindow&) = delete;
  CoveringXWindow& operator=(const CoveringXWindow&) = delete;
  ~CoveringXWindow() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  // `XSync` in both `show` and `hide` makes the change reach the server before the test starts
  // running the loop.
  void show() {
    XMapRaised(display_, window_);
    XSync(display_, False);
  }
  void hide() {
    XUnmapWindow(display_, window_);
    XSync(display_, False);
  }

 private:
  Display* display_;
  Window window_;
};

// The window manager's mark that a window is hidden (minimised), set by hand.
void markHidden(const std::string& title, bool hidden) {
  // Replaces the window's state list with the hidden mark, or with an empty list. The window found
  // by title is used without a check that it exists.
  Display* display = XOpenDisplay(nullptr);
  const Window window = findXWindowTitled(display, DefaultRootWindow(display), title);
  skelby::test::setWindowStates(display, window,
                                hidden ? std::vector<std::string>{"_NET_WM_STATE_HIDDEN"} : std::vector<std::string>{});
  XCloseDisplay(display);
}

// The window's raw occlusion state; the tests read 2 as visible and 0 as not, going by their
// messages.
unsigned long occlusionOf(const crv::Window& window) {
  return ns::Window(window.native()).occlusionState();
}

// A window hears when it can no longer be seen and when it can again: covered
// whole by another program's window, or hidden by the window manager.
TEST_F(window_delegate_bridge, covering_or_hiding_the_window_changes_its_occlusion) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow({300, 300, 400, 300}, "bridge occlusion test");
  auto delegate = std::make_shared<RecordingDelegate>();
  NSWindowDelegates::registerDelegateForWindow(delegate, window.get());
  skelby::test::runLoopFor(300ms);
  ASSERT_EQ(occlusionOf(*window), 2u) << "visible";

  // The square spans 350 to 450 on both axes, inside the window's 300 to 700 by 300 to 600, so
  // part of the window still shows and no occlusion call comes.
  CoveringXWindow partly(350, 350, 100, 100);
  partly.show();
  skelby::test::runLoopFor(300ms);
  EXPECT_EQ(delegate->count("occlusion"), 0) << "a part still shows";

  // This window spans 250 to 850 by 250 to 750 and so encloses the whole window. In the steps,
  // `heard` is the cumulative count of occlusion calls and `state` the occlusion expected
  // afterwards.
  CoveringXWindow whole(250, 250, 600, 500);
  const struct {
    const char* step;
    std::function<void()> act;
    int heard;
    unsigned long state;
  } steps[] = {
      {"covered whole", [&] { whole.show(); }, 1, 0},
      {"uncovered", [&] { whole.hide(); }, 2, 2},
      {"hidden by the window manager", [] { markHidden("bridge occlusion test", true); }, 3, 0},
      {"shown again", [] { markHidden("bridge occlusion test", false); }, 4, 2},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return delegate->count("occlusion") == step.heard; })) << step.step;
    EXPECT_EQ(occlusionOf(*window), step.state) << step.step;
    EXPECT_EQ(delegate->calls.back().second, window->Handle()) << step.step;
  }
}

TEST_F(window_delegate_bridge, destroyed_or_unregistered_delegate_hears_nothing) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow();
  auto kept = std::make_shared<RecordingDelegate>();
  {
    // The only strong reference dies at the end of this block; the map keeps weak entries, so the
    // registration is left dead.
    auto gone = std::make_shared<RecordingDelegate>();
    NSWindowDelegates::registerDelegateForWindow(gone, window.get());
  }
  window->setLeft(2400);
  // Moving the window with only a dead entry registered must not fail.
  skelby::test::runLoopFor(300ms);  // the dead entry: nothing to call, nothing breaks

  NSWindowDelegates::registerDelegateForWindow(kept, window.get());
  // Unregistering right after registering: the following move must reach `kept` not at all.
  NSWindowDelegates::unregisterWindow(window.get());
  window->setLeft(300);
  skelby::test::runLoopFor(300ms);
  EXPECT_TRUE(kept->calls.empty());
}

TEST(window_delegate_bridge_callbacks, unregistered_window_gets_the_proposed_sheet_rect_and_options) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow();
  // No delegate is registered for this window, so both answers must equal what was proposed.
  const objc::NSRect proposed{{10, 20}, {300, 200}};
  const objc::NSRect answered = sheetRectFrom(*window, proposed);
  EXPECT_EQ(answered.origin.x, 10);
  EXPECT_EQ(answered.size.height, 200);
  EXPECT_EQ(optionsFrom(*window, 0x405), 0x405u);
}

TEST(window_delegate_bridge_callbacks, delegate_changes_sheet_rect_and_options) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow();
  auto delegate = std::make_shared<RecordingDelegate>();
  delegate->changeSheet = true;
  delegate->sheetRect = {{1, 2}, {3, 4}};
  delegate->extraOptions = 0x10;
  // Expected: the rect is replaced by {1, 2, 3, 4} and options 0x4 OR 0x10 give 0x14.
  NSWindowDelegates::registerDelegateForWindow(delegate, window.get());

  const objc::NSRect answered = sheetRectFrom(*window, {{10, 20}, {300, 200}});
  EXPECT_EQ(answered.origin.y, 2);
  EXPECT_EQ(answered.size.width, 3);
  EXPECT_EQ(optionsFrom(*window, 0x4), 0x14u);
}

TEST(window_delegate_bridge_callbacks, delegate_leaving_rect_and_mask_alone_gives_the_proposed_values) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow();
  auto delegate = std::make_shared<RecordingDelegate>();
  NSWindowDelegates::registerDelegateForWindow(delegate, window.get());

  const objc::NSRect answered = sheetRectFrom(*window, {{10, 20}, {300, 200}});
  EXPECT_EQ(answered.origin.x, 10);
  EXPECT_EQ(answered.origin.y, 20);
  EXPECT_EQ(answered.size.width, 300);
  EXPECT_EQ(answered.size.height, 200);
  EXPECT_EQ(optionsFrom(*window, 0x405), 0x405u);
  // Each callback reached the delegate exactly once even though it changed nothing.
  EXPECT_EQ(delegate->count("sheet"), 1);
  EXPECT_EQ(delegate->count("options"), 1);
}

TEST(window_delegate_bridge_callbacks, unregistered_window_ignores_every_notification_without_a_log_line) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow();
  auto other = bridge::test::shownWindow({700, 200, 200, 200}, "registered neighbour");
  auto delegate = std::make_shared<RecordingDelegate>();
  NSWindowDelegates::registerDelegateForWindow(delegate, other.get());
  // Captures diagnostic lines from here on, so only the sends below can produce any.
  bridge::test::CapturedDiagnostics diagnostics;

  for (const char* name : {"NSWindowWillMoveNotification", "NSWindowWillStartLiveResizeNotification", "SomethingElse"}) {
    // Every name goes through the will-move method; the bridge dispatches by the notification's
    // name, not by which delegate method was sent.
    controllerOf(*window).windowWillMove(notificationFor(name, window->native()));
  }
  // The registered neighbour hears none of another window's notifications, and an unknown name on
  // an unregistered window logs nothing, unlike on a registered one.
  EXPECT_TRUE(delegate->calls.empty());
  EXPECT_TRUE(diagnostics.lines().empty());
}

TEST(window_delegate_bridge_callbacks, notifications_are_dispatched_by_name_and_unknown_ones_logged) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow();
  auto delegate = std::make_shared<RecordingDelegate>();
  NSWindowDelegates::registerDelegateForWindow(delegate, window.get());
  bridge::test::CapturedDiagnostics diagnostics;

  // A display change is forwarded only when the window's display really
  // changed; the moves between displays above cover it.
  const struct {
    const char* notification;
    const char* call;
  } cases[] = {
      {"NSWindowDidChangeOcclusionStateNotification", "occlusion"},
      {"NSWindowWillEnterFullScreenNotification", "enterFullScreen"},
      {"NSWindowWillExitFullScreenNotification", "exitFullScreen"},
      {"NSWindowWillMoveNotification", "move"},
      {"NSWindowWillStartLiveResizeNotification", "liveResize"},
  };
  for (const auto& c : cases) {
    // Cleared before each case so the size check counts only that case's call.
    delegate->calls.clear();
    controllerOf(*window).windowWillMove(notificationFor(c.notification, window->native()));
    ASSERT_EQ(delegate->calls.size(), 1u) << c.notification;
    EXPECT_EQ(delegate->calls[0].first, c.call);
    EXPECT_EQ(delegate->calls[0].second, window->Handle());
  }

  delegate->calls.clear();
  // An unknown name on a registered window reaches no callback and logs exactly this line.
  controllerOf(*window).windowWillMove(notificationFor("SomethingElse", window->native()));
  EXPECT_TRUE(delegate->calls.empty());
  EXPECT_NE(std::find(diagnostics.lines().begin(), diagnostics.lines().end(),
                      "NSWindowDelegates.windowEventWithNotification unhandled notification: \"SomethingElse\"."),
            diagnostics.lines().end());
}

TEST(window_delegate_bridge_callbacks, failing_delegate_is_reported_and_the_callback_answers_its_default) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto window = bridge::test::shownWindow();
  auto delegate = std::make_shared<RecordingDelegate>();
  // `changeSheet` is set without a `sheetRect`, but the throw in `note` happens before the rect is
  // assigned, so the answer stays the proposed one.
  delegate->fail = true;
  delegate->changeSheet = true;
  NSWindowDelegates::registerDelegateForWindow(delegate, window.get());
  int reported = 0;
  bridge::test::startedApplication().UnhandledException = [&](const std::exception_ptr&) { return ++reported > 0; };

  const objc::NSRect answered = sheetRectFrom(*window, {{10, 20}, {30, 40}});
  EXPECT_EQ(answered.origin.x, 10);
  EXPECT_EQ(optionsFrom(*window, 7), 7u);
  controllerOf(*window).windowWillMove(notificationFor("NSWindowWillMoveNotification", window->native()));
  // Three callbacks, each throwing once: sheet, options and move, so three reports.
  EXPECT_EQ(reported, 3);
  bridge::test::startedApplication().UnhandledException = nullptr;
}

TEST(window_delegate_bridge_install, second_init_keeps_the_map_and_its_registrations) {
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  auto* map = NSWindowDelegates::forwardingMap();
  ASSERT_NE(map, nullptr);
  auto window = bridge::test::shownWindow();
  auto delegate = std::make_shared<RecordingDelegate>();
  NSWindowDelegates::registerDelegateForWindow(delegate, window.get());
  // A second start and init must keep the same map and the registration already in it.
  bridge::test::startedApplication();
  NSWindowDelegates::init();
  EXPECT_EQ(NSWindowDelegates::forwardingMap(), map);
  EXPECT_EQ(map->lookup(window->Handle()).lock(), delegate);
}

TEST(window_delegate_bridge_install, registering_installs_and_tab_method_waits_for_window_tabbing) {
  // Needs a process in which nothing has registered yet; otherwise the test reruns itself alone.
  if (NSWindowDelegates::forwardingMap() != nullptr) {
    return skelby::test::runCurrentTestAlone("the first registration installs the hooks");
  }
  auto window = bridge::test::shownWindow();
  EXPECT_EQ(NSWindowDelegates::forwardingMap(), nullptr);
  // Before the first registration there is no map, and unregistering raises instead of doing
  // nothing.
  EXPECT_THROW(NSWindowDelegates::unregisterWindow(window.get()), crv::NilObjectException);
  NSWindowDelegates::registerDelegateForWindow(std::make_shared<RecordingDelegate>(), window.get());
  EXPECT_NE(NSWindowDelegates::forwardingMap(), nullptr);
  // A null window is refused even once the map exists.
  EXPECT_THROW(NSWindowDelegates::registerDelegateForWindow(std::make_shared<RecordingDelegate>(), nullptr),
               crv::NilObjectException);
  // This platform has no window tabbing, so the new-tab action is not added.
  const bool tabbing = objc::respondsTo(objc::classObject("CRVWindow"), "setAllowsAutomaticWindowTabbing:");
  // The window answers the new-tab action exactly when its class can set automatic window tabbing.
  EXPECT_EQ(objc::respondsTo(window->native(), "newWindowForTab:"), tabbing);
  // The sheet-positioning method is installed on the controller regardless of tabbing.
  EXPECT_TRUE(objc::respondsTo(window->nativeController(), "window:willPositionSheet:usingRect:"));
}
