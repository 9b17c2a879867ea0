// The launched program on the desktops users run (the bare X server, a
// window manager, a window manager with a compositor): the notch above every
// other window and the menu bar, pressed, dragged to the other display and
// double-clicked with real input; the menu bar through a dialog; a
// translucent notch; desktops.
#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "HeldKeys.h"
#include "ScreenGrab.h"
#include "XInput.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

using namespace skelby;
using launch::Expected;
using launch::kOnMain;
using launch::kOnSecond;
using test::Pixel;

namespace {

constexpr unsigned long kCoverColour = 0x3080FF;  // an ordinary window's blue

bool isWhite(Pixel p) { return p.red > 240 && p.green > 240 && p.blue > 240; }
bool isCover(Pixel p) { return p.red == 0x30 && p.green == 0x80 && p.blue == 0xFF; }

class notch_on_desktop : public launch::LaunchTest {};

test::ScreenImage grabAll() { return test::grabScreen(0, 0, 1920 + 2560, 1440); }

}  // namespace

TEST_F(notch_on_desktop, stays_above_the_menu_bar_and_every_window_raised_over_it) {
  auto app = startAndAwaitNotch();
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(screenShows([](const test::ScreenImage& image) {
    return !isWhite(image.at(kOnMain.left - 20, 8)) && launch::notchDrawnAt(image, kOnMain);
  })) << "the menu bar lies beside the notch, under it";

  // Another program's window, mapped over the notch after it appeared.
  test::OtherProgramWindow cover(700, 0, 600, 300, kCoverColour);
  ASSERT_TRUE(cover.awaitViewable());
  const auto coverAndNotch = [](const test::ScreenImage& image) {
    return isCover(image.at(1100, 150)) && launch::notchDrawnAt(image, kOnMain);
  };
  const auto grabCovered = [] { return test::grabScreen(0, 0, 1920, 300); };
  EXPECT_TRUE(screenShows(coverAndNotch, grabCovered)) << "a window mapped later lies under the notch";

  // Raised again by the user (through the window manager when one runs).
  cover.activate();
  EXPECT_TRUE(waitUntil([&] { return cover.focused(); }));
  EXPECT_TRUE(screenShows(coverAndNotch, grabCovered)) << "a window raised over the notch goes under it again";

  // A second window mapped and raised on top of both.
  test::OtherProgramWindow second(850, 0, 300, 100, kCoverColour);
  ASSERT_TRUE(second.awaitViewable());
  second.activate();
  EXPECT_TRUE(waitUntil([&] { return second.focused(); }));
  EXPECT_TRUE(screenShows(coverAndNotch, grabCovered));
}

TEST_F(notch_on_desktop, press_tints_it_and_a_drag_carries_it_under_the_pointer_to_the_other_display) {
  auto app = startAndAwaitNotch();
  ASSERT_FALSE(HasFailure());
  // Grabbed 30 points into the notch, 8 below its top edge. The drag starts
  // once the pointer has moved more than 5 points; the notch keeps the
  // point under the pointer then (6 points further) under it.
  const int pressX = 30, grabY = 8, grabX = pressX + 6;
  test::pointerTo(kOnMain.left + pressX, grabY);
  test::buttonDown();
  EXPECT_TRUE(screenShows([](const test::ScreenImage& image) {
    return launch::isTinted(image.at(kOnMain.left + 20, 5)) && launch::isTinted(image.at(kOnMain.left + kOnMain.width - 20, 5));
  })) << "the accent colour lies over the pressed notch";

  // Across to the second display, and held there: the notch stays under the
  // pointer at its size, neither refitted nor sent to the display's centre.
  for (int x = kOnMain.left + grabX; x < 2400; x += 150) test::pointerTo(x, grabY);
  test::pointerTo(2400, grabY);
  const Expected held{2400 - grabX, 0, kOnMain.width, kOnMain.height};
  EXPECT_TRUE(screenShows([&](const test::ScreenImage& image) { return launch::notchShapeAt(image, held); }))
      << "the notch follows the pointer onto the second display";

  // Below the first display, which is shorter than the second: on no display.
  for (int y = 100; y < 1300; y += 200) test::pointerTo(1000, y);
  test::pointerTo(1000, 1300);
  const Expected nowhere{1000 - grabX, 1300 - grabY, kOnMain.width, kOnMain.height};
  EXPECT_TRUE(screenShows([&](const test::ScreenImage& image) { return launch::notchShapeAt(image, nowhere); }, &grabAll))
      << "below the shorter display the notch stays under the pointer";

  // Dropped on the second display: it settles at the top centre there.
  for (int y = 1100; y > 0; y -= 300) test::pointerTo(3200, y);
  test::pointerTo(3200, grabY);
  test::buttonUp();
  test::ScreenImage image = launch::grabTop();
  EXPECT_TRUE(notchAppearsExactly(*app, kOnSecond, image)) << app->errorOutput();
  expectNotchExactlyAt(image, kOnSecond);
  EXPECT_EQ(image.count(kOnMain.left, 0, kOnMain.width, kOnMain.height, &test::isBlack), 0);
}

// A quick drag of a few long steps, as a hurried hand makes it. The point
// grabbed is where the first step landed, below the notch, so the drop at the
// top edge leaves the notch's centre above every display while most of it
// lies on the second: the display it lands on is stored, and the next launch
// opens there.
TEST_F(notch_on_desktop, a_quick_drag_to_the_other_display_is_stored_and_the_next_launch_opens_there) {
  auto app = startAndAwaitNotch();
  ASSERT_FALSE(HasFailure());
  test::pointerTo(kOnMain.left + 30, 8);
  test::buttonDown();
  for (const auto& [x, y] : {std::pair{kOnMain.left + 200, 30}, {1500, 30}, {2200, 20}, {2700, 20}}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    test::xdotool({"mousemove", std::to_string(x), std::to_string(y)});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  test::buttonUp();
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnSecond, image)) << app->errorOutput();

  const auto stored = [] {
    return launch::runDefaultsTool(test::testRoot() / "app", {"read", launch::kSettingsDomain, "fakeNotch.screenIndex"})
        .value_or("");
  };
  EXPECT_TRUE(waitUntil([&] { return stored().find("fakeNotch.screenIndex 1") != std::string::npos; }))
      << "stored: " << stored();
  EXPECT_EQ(app->terminate(std::chrono::seconds(10)), 0);
  app.reset();
  auto again = start({});
  EXPECT_TRUE(notchAppears(*again, kOnSecond, image)) << "the next launch opens on the display it was dropped on";
}

TEST_F(notch_on_desktop, double_click_brings_the_program_to_the_front) {
  auto app = startAndAwaitNotch();
  ASSERT_FALSE(HasFailure());
  test::OtherProgramWindow other(200, 300, 400, 200, kCoverColour);
  ASSERT_TRUE(other.awaitViewable());
  other.activate();
  ASSERT_TRUE(waitUntil([&] { return other.focused(); })) << "another program is in front";

  test::doubleClickAt(kOnMain.left + 30, 8);
  EXPECT_TRUE(waitUntil([] { return test::focusedWindowInstance() == "Skelby"; }))
      << "the keyboard focus went to " << test::focusedWindowInstance();
  test::ScreenImage image = launch::grabTop();
  EXPECT_TRUE(notchAppears(*app, kOnMain, image)) << "still above the menu bar the activation raised";
}

TEST_F(notch_on_desktop, menu_bar_stays_after_a_dialog_closes) {
  std::unique_ptr<launch::LaunchedSkelby> app;
  test::WindowInfo dialog;
  const auto findDialog = [&] {
    for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
      // The preferences window, shown once the start-up goes on, is no dialog.
      if (window.width >= 300 && window.height >= 80 && !(window.left == 0 && window.top == 0) &&
          window.name != "Skelby Preferences") {
        dialog = window;
        return true;
      }
    }
    return false;
  };
  {
    // Ctrl+Alt (Command+Option) held at launch offers the reset of the settings.
    test::HeldKeys resetChord("ctrl+alt");
    app = start({});
    ASSERT_TRUE(waitUntil(findDialog)) << app->errorOutput();
  }
  EXPECT_EQ(dialog.name, "Skelby") << "dialogs carry the application's name";
  // A user presses Escape once the dialog has the keyboard.
  ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == dialog.id; }))
      << "the dialog takes the keyboard; it went to " << test::focusedWindowInstance();
  test::pressKeys("Escape");
  ASSERT_TRUE(waitUntil([&] { return !findDialog(); })) << "Escape cancels the dialog";

  test::ScreenImage image = launch::grabTop();
  EXPECT_TRUE(notchAppears(*app, kOnMain, image)) << "the start-up goes on";
  const auto menuBar = [] {
    for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
      if (window.left == 0 && window.top == 0 && window.width == 1920) return true;
    }
    return false;
  };
  EXPECT_TRUE(menuBar()) << "the menu bar is still shown";
  EXPECT_FALSE(isWhite(image.at(300, 8))) << "and drawn";
}

SKELBY_CASE_DESKTOPS(notch_on_desktop, a_translucent_colour_shows_what_lies_beneath_under_a_compositor,
                     test::kUnderACompositor, "without a compositor X draws no translucency");
TEST_F(notch_on_desktop, a_translucent_colour_shows_what_lies_beneath_under_a_compositor) {
  // Half-transparent red (transparency 128 of 255), on the second display.
  auto app = start({{"fakeNotch.color", "<string>&amp;h80FF0000</string>"},
                    launch::integerSetting("fakeNotch.screenIndex", 1)});
  constexpr double kOpacity = 1 - 128 / 255.0;
  // The notch's pixel is the red laid once over what lies beside it, in the
  // bar across its top as in its body below: evenly translucent.
  const auto blendedAt = [&](const test::ScreenImage& image, int x, int y) {
    const Pixel beneath = image.at(kOnSecond.left - 10, y);
    const Pixel p = image.at(x, y);
    const auto near = [](int value, double expected) { return std::abs(value - expected) <= 12; };
    return near(p.red, 255 * kOpacity + beneath.red * (1 - kOpacity)) &&
           near(p.green, beneath.green * (1 - kOpacity)) && near(p.blue, beneath.blue * (1 - kOpacity));
  };
  EXPECT_TRUE(screenShows([&](const test::ScreenImage& image) {
    return blendedAt(image, kOnSecond.left + 30, 5) && blendedAt(image, kOnSecond.left + kOnSecond.width - 30, 5) &&
           blendedAt(image, kOnSecond.left + 40, kOnSecond.height - 3);
  })) << app->errorOutput();
}

SKELBY_CASE_DESKTOPS(notch_on_desktop, stays_on_its_own_desktop_or_on_every_desktop_as_set, test::kUnderAWindowManager,
                     "desktops need a window manager");
TEST_F(notch_on_desktop, stays_on_its_own_desktop_or_on_every_desktop_as_set) {
  for (const bool oneSpace : {false, true}) {
    auto app = startAndAwaitNotch({launch::boolSetting("fakeNotch.showInOneSpace", oneSpace)});
    ASSERT_FALSE(HasFailure());
    test::xdotool({"set_desktop", "1"});
    const auto hidden = [](const test::ScreenImage& image) {
      return image.count(kOnMain.left, 0, kOnMain.width, kOnMain.height, &test::isBlack) == 0;
    };
    if (oneSpace) {
      EXPECT_TRUE(screenShows(hidden)) << "on another desktop the notch of one desktop is hidden";
    } else {
      test::ScreenImage image = launch::grabTop();
      EXPECT_TRUE(notchAppears(*app, kOnMain, image)) << "a notch on every desktop is shown on the other one";
    }
    test::xdotool({"set_desktop", "0"});
    test::ScreenImage image = launch::grabTop();
    EXPECT_TRUE(notchAppears(*app, kOnMain, image)) << "back on its desktop (one space: " << oneSpace << ")";
    EXPECT_EQ(app->terminate(std::chrono::seconds(10)), 0);
  }
}

TEST_F(notch_on_desktop, an_open_menu_swaps_in_its_alternate_item_while_alt_is_held_and_fits_it) {
  auto app = startAndAwaitNotch();
  ASSERT_FALSE(HasFailure());
  // The File menu, opened as a user opens it: a click on its title.
  const auto fileMenu = [] {
    for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
      if (window.top > 0 && window.top < 40 && window.left > 40 && window.left < 200 && window.height < 200) {
        return window;
      }
    }
    return test::WindowInfo{};
  };
  test::pointerTo(92, 10);
  test::buttonDown();
  test::buttonUp();
  ASSERT_TRUE(waitUntil([&] { return fileMenu().width > 0; })) << "the File menu opens";
  const int narrow = fileMenu().width;
  {
    // Close gives way to Close All, whose title and shortcut are longer.
    test::HeldKeys option("alt");
    EXPECT_TRUE(waitUntil([&] { return fileMenu().width > narrow; })) << "the menu widens to what it shows";
  }
  EXPECT_TRUE(waitUntil([&] { return fileMenu().width == narrow; })) << "and narrows again once Alt is up";
  test::pressKeys("Escape");
}
