// A window at the shielding level stays above every window of another
// program: one mapped over it, and one already shown that its program
// raises over it without taking the focus, which changes nothing but the
// stacking's order.
// GoogleTest first: Xlib defines Bool and None as macros.
#include <gtest/gtest.h>

#include "RunLoopUntil.h"
#include "XWindows.h"
#include "macos/DisplayServices.h"
#include "macos/Displays.h"
#include "macos/NativeXWindow.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

namespace macos {
namespace {

constexpr std::chrono::seconds kDeadline{20};

// The topmost viewable window that draws (a child of the root), as another
// program sees the stacking.
Window topmostShown(::Display* x) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> stacking;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0 && children != nullptr) {
    stacking.assign(children, children + count);
  }
  if (children != nullptr) XFree(children);
  for (auto window = stacking.rbegin(); window != stacking.rend(); ++window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, *window, &attributes) != 0 && attributes.map_state == IsViewable &&
        attributes.c_class == InputOutput) {
      return *window;
    }
  }
  return 0;
}

class shielding_windows : public ::testing::Test {
 protected:
  void SetUp() override {
    ns::Application::shared();
    installDisplayServices();
  }
  objc::AutoreleasePool pool_;
};

TEST_F(shielding_windows, stay_above_a_window_mapped_or_raised_over_them) {
  const objc::Ref made = ns::Window::make(base::DoubleRect(100, 100, 200, 40), 0);
  const ns::Window shielding(made.get());
  shielding.setLevel(kShieldingWindowLevel);
  shielding.orderFront();
  const skelby::test::DisplayPointer display = skelby::test::openTestDisplay();
  const auto onTop = [&] {
    const NativeXWindow native = nativeXWindowOf(made.get());
    return native.display != nullptr && topmostShown(display.get()) == native.window;
  };
  ASSERT_TRUE(skelby::test::runLoopUntil(onTop, kDeadline)) << "shown on top";

  skelby::test::OtherProgramWindow other(0, 0, 800, 600, 0x3080FF);
  ASSERT_TRUE(other.awaitViewable());
  EXPECT_TRUE(skelby::test::runLoopUntil(onTop, kDeadline)) << "a window mapped over it";

  other.raise();
  EXPECT_TRUE(skelby::test::runLoopUntil(onTop, kDeadline)) << "a window its program raised over it";
}

}  // namespace
}  // namespace macos
