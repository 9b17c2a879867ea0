// Windows keep their collection behaviour, and a window that joins all
// spaces is on every desktop of the X server.
// GoogleTest first: Xlib defines Bool and None as macros.
#include <gtest/gtest.h>

#include "RunLoopUntil.h"
#include "macos/NativeXWindow.h"
#include "macos/WindowCollectionBehavior.h"
#include "macos/XQueries.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace macos {
namespace {

constexpr objc::NSUInteger kJoinsAllSpaces = ns::WindowCollectionBehaviorCanJoinAllSpaces;
constexpr objc::NSUInteger kStationary = ns::WindowCollectionBehaviorStationary;
constexpr objc::NSUInteger kFullScreenAuxiliary = ns::WindowCollectionBehaviorFullScreenAuxiliary;
constexpr objc::NSUInteger kFullScreenNone = ns::WindowCollectionBehaviorFullScreenNone;
// Read back from _NET_WM_DESKTOP, this is the value the EWMH standard uses for a window on every
// desktop.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

// Every test window is a borderless 200 by 40 window at (100, 100), and the deferred flag is
// passed straight to the window factory.
objc::Ref makeWindow(bool deferred) {
  return ns::Window::make({100, 100, 200, 40}, ns::WindowStyleMaskBorderless, deferred);
}

void setBehaviour(id window, objc::NSUInteger behaviour) { ns::Window(window).setCollectionBehavior(behaviour); }

// XSync waits until the window's own connection has delivered its requests, so the read sees
// property changes made just before it. A window without an X window records a failure and gives
// an empty list, which callers treat as an absent property.
std::vector<long> property(id window, const char* name, Atom type) {
  const NativeXWindow target = nativeXWindowOf(window);
  if (target.display == nullptr) {
    ADD_FAILURE() << "window has no X window";
    return {};
  }
  XSync(target.display, False);
  return longProperty(target.display, target.window, name, type);
}

// An absent property gives nullopt, not desktop 0, and only the first item is used.
std::optional<std::uint32_t> desktopOf(id window) {
  const std::vector<long> items = property(window, "_NET_WM_DESKTOP", XA_CARDINAL);
  if (items.empty()) return std::nullopt;
  return static_cast<std::uint32_t>(items.front());
}

// The count must be exactly one, so a state listed twice fails just as a missing one does.
bool isSticky(id window) {
  const NativeXWindow target = nativeXWindowOf(window);
  if (target.display == nullptr) return false;
  const auto sticky = static_cast<long>(XInternAtom(target.display, "_NET_WM_STATE_STICKY", False));
  const std::vector<long> states = property(window, "_NET_WM_STATE", XA_ATOM);
  return std::count(states.begin(), states.end(), sticky) == 1;
}

// SetUp runs before every test, so each test starts with the shared application and the installed
// behaviour, and the pool releases what the test autoreleased.
class window_spaces : public ::testing::Test {
 protected:
  void SetUp() override {
    ns::Application::shared();
    installWindowCollectionBehavior();
  }
  objc::AutoreleasePool pool_;
};

TEST_F(window_spaces, answers_back_the_behaviour_each_window_was_given) {
  objc::Ref first = makeWindow(false);
  objc::Ref second = makeWindow(true);
  // A new window starts with behaviour 0.
  EXPECT_EQ(ns::Window(first.get()).collectionBehavior(), 0ul);
  // The second window is set to kStationary on each pass, so a value that leaked from one window
  // to the other would show as a mismatch. The list ends with 0 to check that clearing is answered
  // back too.
  for (const unsigned long behaviour :
       {kJoinsAllSpaces | kStationary | kFullScreenAuxiliary, kStationary | kFullScreenAuxiliary,
        kFullScreenNone, kJoinsAllSpaces | kFullScreenNone, 0ul}) {
    setBehaviour(first.get(), behaviour);
    setBehaviour(second.get(), kStationary);
    EXPECT_EQ(ns::Window(first.get()).collectionBehavior(), behaviour);
    EXPECT_EQ(ns::Window(second.get()).collectionBehavior(), kStationary);
  }
}

// Both windows get the same flags except CanJoinAllSpaces, so that flag alone decides the outcome,
// once for each way of creating a window.
TEST_F(window_spaces, a_window_that_joins_all_spaces_is_on_every_desktop) {
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "deferred window" : "window created at once");
    objc::Ref joining = makeWindow(deferred);
    objc::Ref single = makeWindow(deferred);
    setBehaviour(joining.get(), kJoinsAllSpaces | kStationary | kFullScreenAuxiliary);
    setBehaviour(single.get(), kStationary | kFullScreenAuxiliary);
    ns::Window(joining.get()).orderFront();
    ns::Window(single.get()).orderFront();
    // The run loop runs briefly so that ordering front takes effect before the properties are
    // read.
    skelby::test::runLoopFor(std::chrono::milliseconds(50));

    EXPECT_EQ(desktopOf(joining.get()), kAllDesktops);
    EXPECT_TRUE(isSticky(joining.get()));
    // A window on one desktop carries no _NET_WM_DESKTOP at all, rather than a desktop number.
    EXPECT_EQ(desktopOf(single.get()), std::nullopt);
    EXPECT_FALSE(isSticky(single.get()));
    // Both windows are hidden before the next pass creates two more.
    ns::Window(joining.get()).orderOut();
    ns::Window(single.get()).orderOut();
  }
}

TEST_F(window_spaces, clearing_the_behaviour_leaves_the_window_on_one_desktop) {
  objc::Ref window = makeWindow(false);
  setBehaviour(window.get(), kJoinsAllSpaces);
  // The window is never shown here, so this checks that the property is written even before it is
  // mapped, and the rest of the test depends on it.
  ASSERT_EQ(desktopOf(window.get()), kAllDesktops);
  // Replacing the behaviour with one that lacks the join flag removes both the desktop property
  // and the sticky state.
  setBehaviour(window.get(), kStationary);
  EXPECT_EQ(desktopOf(window.get()), std::nullopt);
  EXPECT_FALSE(isSticky(window.get()));

  // Shown, then made to join all spaces again: with no window manager to ask,
  // the window says so itself.
  ns::Window(window.get()).orderFront();
  skelby::test::runLoopFor(std::chrono::milliseconds(50));
  setBehaviour(window.get(), kStationary | kJoinsAllSpaces);
  EXPECT_EQ(desktopOf(window.get()), kAllDesktops);
  EXPECT_TRUE(isSticky(window.get()));
}

}  // namespace
}  // namespace macos
