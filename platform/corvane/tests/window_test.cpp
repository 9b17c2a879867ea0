/*
 * Checks the window layer against a running application. Each test starts the application through
 * Started, makes windows with makeWindow and shows them. It then turns the native run loop with
 * runLoopUntil or runLoopFor before checking the screen, the native classes, the Window menu or
 * the application's window list. The cases are: a non-opaque window's painted shape, seen in a
 * screen grab over a white backdrop; fractional geometry being dropped; native class names and
 * back-pointers; which window kinds the Window menu lists; one screen-change notification when a
 * window crosses displays; close cancellation and release; and screen order.
 */
#include "corvane/ApplicationObject.h"
#include "corvane/Canvas.h"
#include "corvane/Exceptions.h"
#include "corvane/Graphics.h"
#include "corvane/Screens.h"
#include "corvane/WindowObject.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"

#include "DisplayLayoutFixture.h"
#include "RunLoopUntil.h"
#include "ScreenGrab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using skelby::test::Pixel;

// Each channel must exceed 240, so (245, 250, 241) counts as white while (240, 255, 255) does not.
bool isWhite(Pixel p) { return p.red > 240 && p.green > 240 && p.blue > 240; }

// A test that declares Started has the application started for its whole scope, and windows made
// afterwards are counted by it, as WindowCount shows in the close test.
struct Started {
  Started() { app.start(); }
  crv::Application app;
};

TEST(corvane_window, transparent_window_paints_its_shape_where_its_bounds_say) {
  Started s;
  // The backdrop covers exactly the area grabbed later, and the notch window lies 20 points inside
  // it from the left and the top.
  crv::Window::Options backdropOptions{crv::Window::Kind::PlainBox, {280, 180, 160, 80}};
  auto backdrop = crv::makeWindow<crv::Window>(backdropOptions);
  backdrop->setBackgroundColor(crv::kWhite);
  backdrop->Show();

  crv::Window::Options options{crv::Window::Kind::PlainBox, {300, 200, 120, 40}};
  auto notch = crv::makeWindow<crv::Window>(options);
  int paints = 0;
  notch->setOpaque(false);
  notch->setHasShadow(false);
  notch->setLevel(20);
  notch->Paint = [&](crv::Graphics& g) {
    ++paints;
    g.setDrawingColor(crv::kBlack);
    // The shape is inset 20 points on each side: in the 120 by 40 window it spans x 20 to 100,
    // which is screen x 320 to 420 and y 200 to 240.
    g.FillRoundRectangle(20, 0, g.Width() - 40, g.Height(), 16, 16);
  };
  notch->Show();
  // Waits for at least one paint, then runs the loop 300 ms more before the grab.
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return paints > 0; }));
  skelby::test::runLoopFor(std::chrono::milliseconds(300));

  EXPECT_EQ(notch->Bounds(), options.bounds);
  EXPECT_TRUE(notch->Visible());
  // image.at takes screen coordinates, as the calls below use: (360, 220) lies inside the grab's
  // 280 to 440 and 180 to 260.
  const auto image = skelby::test::grabScreen(280, 180, 160, 80);
  image.writePpm((std::string(::testing::TempDir()) + "corvane_window.ppm").c_str());
  EXPECT_TRUE(skelby::test::isBlack(image.at(360, 220)));  // the middle of the shape
  EXPECT_TRUE(skelby::test::isBlack(image.at(330, 205)));  // inside the rounded corner's reach
  // 318 is two points left of the shape's edge at 300 + 20 = 320, yet still inside the notch
  // window.
  EXPECT_TRUE(isWhite(image.at(318, 220)));                  // left of the shape
  EXPECT_TRUE(isWhite(image.at(305, 220)));  // clear part of the notch window: the backdrop shows
  EXPECT_TRUE(isWhite(image.at(290, 190)));  // outside it
}

TEST(corvane_window, geometry_drops_fractions_and_reports_moves) {
  Started s;
  auto window = crv::makeWindow<crv::Window>(crv::Window::Options{crv::Window::Kind::PlainBox, {100, 100, 50, 50}});
  int moves = 0, resizes = 0;
  window->Moved = [&] { ++moves; };
  window->Resized = [&] { ++resizes; };
  window->Show();
  // 305.9, 120.99 and 80.5 become 305, 120 and 80, so fractions are dropped rather than rounded
  // (rounding would give 306 and 121); the height stays 50.
  window->setLeft(305.9);
  window->setTop(-0.0 + 120.99);
  window->setWidth(80.5);
  EXPECT_EQ(window->Bounds(), (base::IntRect{305, 120, 80, 50}));
  // Bounds are checked again after Moved and Resized have been delivered, so handling those
  // notifications must leave them as set.
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return moves > 0 && resizes > 0; }));
  EXPECT_EQ(window->Bounds(), (base::IntRect{305, 120, 80, 50}));
}

TEST(corvane_window, native_classes_are_the_windows_class_and_delegate) {
  Started s;
  auto window = crv::makeWindow<crv::Window>();
  EXPECT_EQ(objc::classNameOf(window->native()), "CRVWindow");
  EXPECT_EQ(ns::Window(window->native()).delegate(), window->nativeController());
  EXPECT_EQ(objc::classNameOf(window->nativeController()), "CRVWindowController");
  EXPECT_EQ(crv::Window::fromNative(window->native()), window.get());
  auto canvas = window->add<crv::Canvas>(base::IntRect{0, 0, 20, 20});
  EXPECT_EQ(objc::classNameOf(canvas->native()), "CRVCanvasView");
  EXPECT_EQ(crv::Control::fromNative(canvas->native()), canvas.get());
  EXPECT_TRUE(ns::View(canvas->native()).isFlipped());
}

TEST(corvane_window, only_windows_that_can_become_main_are_listed_in_the_window_menu) {
  Started s;
  const ns::Application nsApp = ns::Application::shared();
  const objc::Ref windowsMenu = ns::Menu::make(objc::nsString("Window"));
  nsApp.setWindowsMenu(windowsMenu.get());
  auto listed = [&](const std::string& title) {
    return static_cast<bool>(ns::Menu(windowsMenu.get()).itemWithTitle(title));
  };
  const struct {
    crv::Window::Kind kind;
    const char* title;
    bool expected;
  } cases[] = {
      {crv::Window::Kind::Document, "A document", true},
      {crv::Window::Kind::ModelessDialog, "A dialog", true},
      {crv::Window::Kind::GlobalFloating, "An overlay", false},
      {crv::Window::Kind::Floating, "A palette", false},
      {crv::Window::Kind::PlainBox, "A plain box", false},
  };
  // The windows are held here until they are closed at the end, after the menu has been read.
  std::vector<std::shared_ptr<crv::Window>> windows;
  for (const auto& c : cases) {
    crv::Window::Options options;
    options.kind = c.kind;
    options.title = c.title;
    windows.push_back(crv::makeWindow<crv::Window>(options));
    windows.back()->Show();
  }
  skelby::test::runLoopFor(std::chrono::milliseconds(200));
  for (const auto& c : cases) EXPECT_EQ(listed(c.title), c.expected) << c.title;
  for (auto& window : windows) window->Close();
  // The shared application would otherwise keep this test's menu as its Window menu.
  nsApp.setWindowsMenu(nil);
}

// A replacement installed at run time, as the object bridge does.
int screenChanges = 0;
// Has the (id, SEL, id) shape of windowDidChangeScreen:, so it can replace that method and only
// count the calls.
void countScreenChange(id, SEL, id) { ++screenChanges; }

class corvane_window_screens : public skelby::test::DisplayLayoutTest {};

TEST_F(corvane_window_screens, crossing_to_another_screen_sends_window_did_change_screen_once) {
  Started s;
  // The replacement is installed on the class, so every window controller counts from now on.
  objc::addOrReplaceMethod(objc::classNamed("CRVWindowController"), "windowDidChangeScreen:", &countScreenChange);
  ASSERT_EQ(crv::screenCount(), 2);
  const crv::Screen first = crv::screenAt(0), second = crv::screenAt(1);
  auto window = crv::makeWindow<crv::Window>(
      crv::Window::Options{crv::Window::Kind::PlainBox, {first.bounds.x() + 10, first.bounds.y() + 10, 40, 40}});
  window->Show();
  // Reset after Show, so a notification caused by showing the window is not counted.
  screenChanges = 0;
  window->setBounds({second.bounds.x() + 10, second.bounds.y() + 10, 40, 40});
  // The first move crosses to the second screen and this one moves 50 points within it, so a count
  // of 1 means the second move sends nothing.
  window->setBounds({second.bounds.x() + 60, second.bounds.y() + 10, 40, 40});
  skelby::test::runLoopFor(std::chrono::milliseconds(100));
  EXPECT_EQ(screenChanges, 1);
}

TEST(corvane_window, close_asks_cancel_close_and_leaves_the_window_list) {
  Started s;
  auto window = crv::makeWindow<crv::Window>();
  bool refuse = true, closing = false;
  // Returning true refuses the close, and only a close with cause Window is refused, and only
  // while refuse holds.
  window->CancelClose = [&](crv::Window::CloseCause cause) {
    return cause == crv::Window::CloseCause::Window && refuse;
  };
  window->Closing = [&] { closing = true; };
  window->Show();
  EXPECT_EQ(s.app.WindowCount(), 1);
  // While refused, Close answers false and the window stays visible and listed.
  EXPECT_FALSE(window->Close());
  EXPECT_TRUE(window->Visible());
  refuse = false;
  EXPECT_TRUE(window->Close());
  EXPECT_TRUE(closing);
  EXPECT_EQ(s.app.WindowCount(), 0);
  // After reset and a 20 ms turn of the loop, the weak pointer must have expired.
  std::weak_ptr<crv::Window> weak = window;
  window.reset();
  skelby::test::runLoopFor(std::chrono::milliseconds(20));
  EXPECT_TRUE(weak.expired());  // nothing keeps a closed window alive
}

TEST(corvane_screens, screens_follow_nsscreen_order_in_top_left_coordinates) {
  Started s;
  ASSERT_GE(crv::screenCount(), 1);
  const crv::Screen main = crv::screenAt(0);
  // Screen 0 starts at y 0 in top-left coordinates, and an index equal to the count throws.
  EXPECT_EQ(main.bounds.y(), 0);
  EXPECT_GT(main.bounds.width(), 0);
  EXPECT_TRUE(main.bounds.contains(main.available.origin));
  EXPECT_THROW(crv::screenAt(crv::screenCount()), crv::OutOfBoundsException);
}

}  // namespace
