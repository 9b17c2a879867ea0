// The launched program on the desktops users run (the bare X server, a
// window manager, a window manager with a compositor, fluxbox): the notch
// above every other window and the menu bar, pressed, dragged to the other
// display and double-clicked with real input; the menu bar through a dialog;
// a translucent notch; desktops; open menus unframed; the frames' offsets at
// the first launch; Close on the key window; the keyboard after a close; a
// minimised window's icon.
#include "BuildPaths.h"
#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "PollUntil.h"
#include "HeldKeys.h"
#include "ScreenGrab.h"
#include "XInput.h"
#include "XWindows.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "macos/XQueries.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ranges>
#include <string>
#include <thread>
#include <vector>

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

// The two displays of the other cases and a third right of them whose top lies
// 200 points down, on no display above it: 1280 x 1200 points and 400 x 375 mm
// (3.2 points per mm, as on the first), where the notch hangs at (5061, 200).
constexpr const char* kThreeDisplayLayout = R"({"displays": [
  {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200},
   "physicalSize": {"width": 600, "height": 375}, "menuBarHeight": 24},
  {"frame": {"left": 1920, "top": 0, "width": 2560, "height": 1440},
   "backingScaleFactor": 2, "physicalSize": {"width": 597, "height": 336}},
  {"frame": {"left": 4480, "top": 200, "width": 1280, "height": 1200},
   "physicalSize": {"width": 400, "height": 375}}
]})";
constexpr Expected kOnThird{5061, 200, 117, 16};

test::ScreenImage grabThreeDisplays() { return test::grabScreen(0, 0, 5760, 1440); }

// "fakeNotch.screenIndex" as the settings store holds it ("" when unset).
std::string storedScreenIndex() {
  return launch::runDefaultsTool(test::testRoot() / "app", {"read", launch::kSettingsDomain, "fakeNotch.screenIndex"})
      .value_or("");
}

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
  // once the pointer has moved more than 5 points; the notch then keeps the
  // pressed point under the pointer.
  const int pressX = 30, grabY = 8, grabX = pressX;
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

// A quick drag of a few long steps, as a hurried hand makes it, dropped
// near the top edge of the second display: the display it is dropped on is
// stored, and the next launch opens there.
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

  EXPECT_TRUE(waitUntil([] { return storedScreenIndex().find("fakeNotch.screenIndex 1") != std::string::npos; }))
      << "stored: " << storedScreenIndex();
  EXPECT_EQ(app->terminate(std::chrono::seconds(10)), 0);
  app.reset();
  auto again = start({});
  EXPECT_TRUE(notchAppears(*again, kOnSecond, image)) << "the next launch opens on the display it was dropped on";
}

// A display whose top lies lower than the others' is reached as any other,
// in a hurried drag whose first motion the program reads only once the
// pointer is over that display: the notch comes under the pointer there,
// follows it up, down and across, and dropped there slides to that display's
// top edge; dragged back the same way, it lands on the first display again.
TEST_F(notch_on_desktop, a_hurried_drag_reaches_a_display_whose_top_lies_lower_and_comes_back) {
  auto app = start({launch::noPreferencesAtLaunch()}, {}, kThreeDisplayLayout);
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnMain, image)) << app->errorOutput();
  // Pressed 30 points into the notch, 8 below its top edge: that point stays under the pointer.
  const int pressX = 30, pressY = 8;
  const auto underThePointer = [&](int x, int y) {
    const Expected at{x - pressX, y - pressY, kOnMain.width, kOnMain.height};
    return screenShows([&](const test::ScreenImage& grab) { return launch::notchShapeAt(grab, at); },
                       &grabThreeDisplays);
  };
  test::pointerTo(kOnMain.left + pressX, pressY);
  test::buttonDown();
  test::pointerTo(5000, 700);
  EXPECT_TRUE(underThePointer(5000, 700)) << "straight onto the third display";
  test::pointerTo(4900, 400);
  EXPECT_TRUE(underThePointer(4900, 400)) << "up and to the left";
  test::pointerTo(5100, 800);
  EXPECT_TRUE(underThePointer(5100, 800)) << "down and to the right";
  test::buttonUp();
  EXPECT_TRUE(screenShows([](const test::ScreenImage& grab) { return launch::notchExactlyAt(grab, kOnThird); },
                          &grabThreeDisplays))
      << "dropped on the third display, it slides to that display's top edge\n" << app->errorOutput();
  EXPECT_TRUE(waitUntil([] { return storedScreenIndex().find("fakeNotch.screenIndex 2") != std::string::npos; }))
      << "stored: " << storedScreenIndex();

  test::pointerTo(kOnThird.left + pressX, kOnThird.top + pressY);
  test::buttonDown();
  test::pointerTo(900, 600);
  EXPECT_TRUE(underThePointer(900, 600)) << "back across to the first display";
  test::buttonUp();
  image = launch::grabTop();
  EXPECT_TRUE(notchAppearsExactly(*app, kOnMain, image)) << "at the first display's top edge again";
  EXPECT_TRUE(waitUntil([] { return storedScreenIndex().find("fakeNotch.screenIndex 0") != std::string::npos; }))
      << "stored: " << storedScreenIndex();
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
  ASSERT_TRUE(menuBarShows(*app)) << "the menu bar is shown";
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

namespace {

// The program's window named `name`.
std::optional<test::WindowInfo> shownWindowNamed(const std::string& name) {
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    if (window.name == name) return window;
  }
  return std::nullopt;
}

// The menu that opens below the application's title at the menu bar's left.
std::optional<test::WindowInfo> applicationMenu() {
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    if (window.top > 0 && window.top < 80 && window.left < 120 && window.height < 300 && window.width < 400) {
      return window;
    }
  }
  return std::nullopt;
}

// Whether a window manager took the window in: it lists it, or frames it.
bool managedByTheWindowManager(unsigned long window) {
  const test::DisplayPointer display = test::openTestDisplay();
  const test::FrameExtents frame = test::frameExtents(window);
  return test::listedAsClient(display.get(), window) || frame.top > 0 || frame.left > 0;
}

// Opens the application menu with a click on its title; its window. The
// bar shows a moment after the notch, and a busy machine may lose a click
// made while the program still sets the bar up: clicked again then.
std::optional<test::WindowInfo> openApplicationMenu() {
  test::pollUntil([] { return launch::menuBarWindow().has_value(); }, std::chrono::seconds(10),
                  std::chrono::milliseconds(20));
  std::optional<test::WindowInfo> menu;
  for (int attempt = 0; attempt < 2 && !menu; ++attempt) {
    test::clickAt(40, 10);
    test::pollUntil([&] { return (menu = applicationMenu()).has_value(); }, std::chrono::seconds(5),
                    std::chrono::milliseconds(20));
  }
  return menu;
}

// The program's own About panel, shown.
std::optional<test::WindowInfo> aboutPanel() { return shownWindowNamed("About Skelby"); }

// The program's icon's screen blue.
bool isIconBlue(Pixel p) { return p.red > 110 && p.red < 145 && p.green > 165 && p.green < 190 && p.blue > 215; }

}  // namespace

// fluxbox framed every open menu with a title bar ("Window") over its first
// row, as it frames windows typed as torn-off menus.
TEST_F(notch_on_desktop, an_open_menu_lies_unframed_below_the_menu_bar_and_its_first_row_takes_a_click) {
  auto app = startAndAwaitNotch({launch::noPreferencesAtLaunch()});
  ASSERT_FALSE(HasFailure());
  std::optional<test::WindowInfo> bar;
  ASSERT_TRUE(waitUntil([&] { return (bar = launch::menuBarWindow()).has_value(); })) << "the menu bar is shown";
  const std::optional<test::WindowInfo> menu = openApplicationMenu();
  ASSERT_TRUE(menu.has_value()) << "the application menu opens";
  EXPECT_FALSE(managedByTheWindowManager(menu->id)) << "no window manager frames an open menu";
  {
    const test::DisplayPointer display = test::openTestDisplay();
    EXPECT_FALSE(macos::isOverrideRedirect(display.get(), bar->id))
        << "the menu bar stays a window the window manager takes in, to give it the keyboard";
  }
  EXPECT_EQ(menu->top, bar->top + bar->height) << "it hangs from the menu bar, nothing above its first row";
  // Its first row: About.
  test::clickAt(menu->left + 30, menu->top + 8);
  EXPECT_TRUE(waitUntil([] { return aboutPanel().has_value(); }, std::chrono::seconds(10)))
      << "a click on the first row chooses it";
}

// A program held up on a busy machine reads a click on a row late, with the
// pointer gone on by then: the click chooses the row it was made on. The
// tracking of the menu looked for the pointer at its own pace and ended on
// the row it had last found, the menu's title here, and chose nothing.
TEST_F(notch_on_desktop, a_click_on_a_row_read_late_chooses_that_row) {
  auto app = startAndAwaitNotch({launch::noPreferencesAtLaunch()});
  ASSERT_FALSE(HasFailure());
  const std::optional<test::WindowInfo> menu = openApplicationMenu();
  ASSERT_TRUE(menu.has_value()) << "the application menu opens";
  ::kill(app->pid(), SIGSTOP);
  test::clickAt(menu->left + 30, menu->top + 8);  // About
  test::pointerTo(menu->left + 30, menu->top + menu->height + 120);
  ::kill(app->pid(), SIGCONT);
  EXPECT_TRUE(waitUntil([] { return aboutPanel().has_value(); }, std::chrono::seconds(10)))
      << "the click chose the first row";
}

// The same for a press on the menu bar's item dragged down to a row and
// released there, all read at once: the tracking's first look found the
// pointer already gone on from the item, and the menu never opened under it.
TEST_F(notch_on_desktop, a_press_on_the_menu_bar_dragged_to_a_row_and_read_late_chooses_that_row) {
  auto app = startAndAwaitNotch({launch::noPreferencesAtLaunch()});
  ASSERT_FALSE(HasFailure());
  // Where the menu opens, from a first opening that a click on its title closes.
  const std::optional<test::WindowInfo> menu = openApplicationMenu();
  ASSERT_TRUE(menu.has_value()) << "the application menu opens";
  test::clickAt(40, 10);
  ASSERT_TRUE(waitUntil([] { return !applicationMenu().has_value(); })) << "a click on its title closes it";
  ::kill(app->pid(), SIGSTOP);
  test::pointerTo(40, 10);
  test::buttonDown();
  test::pointerTo(menu->left + 30, menu->top + 8);  // About
  test::buttonUp();
  test::pointerTo(menu->left + 30, menu->top + menu->height + 120);
  ::kill(app->pid(), SIGCONT);
  EXPECT_TRUE(waitUntil([] { return aboutPanel().has_value(); }, std::chrono::seconds(10)))
      << "the release on the first row chose it";
}

// GNUstep measured the decorations of the fifteen window styles one after the
// other, and fluxbox answers none of its requests for a frame's extents: 15 s
// before the first window of a first launch on its display.
SKELBY_CASE_DESKTOPS(notch_on_desktop, the_first_launch_publishes_the_frames_offsets_at_once_as_the_window_manager_draws_them,
                     test::kUnderAWindowManager, "only a window manager frames windows");
TEST_F(notch_on_desktop, the_first_launch_publishes_the_frames_offsets_at_once_as_the_window_manager_draws_them) {
  // Every top-level window made on the display from before the launch: the
  // windows GNUstep measures a style with are of its own class.
  const test::DisplayPointer display = test::openTestDisplay();
  XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
  XSync(display.get(), False);
  bool gnustepMeasured = false;
  const auto readCreatedWindows = [&] {
    const macos::IgnoringXErrors gone(display.get());
    while (XPending(display.get()) > 0) {
      XEvent event{};
      XNextEvent(display.get(), &event);
      if (event.type != CreateNotify) continue;
      XClassHint hint{};
      if (XGetClassHint(display.get(), event.xcreatewindow.window, &hint) == 0) continue;
      const std::string name = hint.res_name != nullptr ? hint.res_name : "";
      const std::string kind = hint.res_class != nullptr ? hint.res_class : "";
      if (hint.res_name != nullptr) XFree(hint.res_name);
      if (hint.res_class != nullptr) XFree(hint.res_class);
      if (name == "CheckWindowStyle" && kind == "GNUstep") gnustepMeasured = true;
    }
  };
  auto app = start({});
  std::vector<long> offsets;
  const auto published = [&] {
    readCreatedWindows();
    offsets = test::publishedFrameOffsets(display.get());
    return offsets.size() == 60;
  };
  ASSERT_TRUE(waitUntil(published)) << app->errorOutput();
  std::optional<test::WindowInfo> preferences;
  ASSERT_TRUE(waitUntil([&] {
    readCreatedWindows();
    return (preferences = shownWindowNamed("Skelby Preferences")).has_value();
  })) << app->errorOutput();
  readCreatedWindows();
  EXPECT_FALSE(gnustepMeasured) << "GNUstep measured the styles itself, one after the other";
  const long style = test::gnustepWindowStyle(preferences->id);
  ASSERT_GE(style, 1);
  ASSERT_LE(style, 15);
  const test::FrameExtents frame = test::frameExtents(preferences->id);
  const auto at = [&](int side) { return offsets[static_cast<std::size_t>((style - 1) * 4 + side)]; };
  EXPECT_EQ(at(0), frame.left);
  EXPECT_EQ(at(1), frame.right);
  EXPECT_EQ(at(2), frame.top);
  EXPECT_EQ(at(3), frame.bottom);
}

namespace {

bool samePixels(const test::ScreenImage& a, const test::ScreenImage& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.at(a.left() + x, a.top() + y) != b.at(b.left() + x, b.top() + y)) return false;
    }
  }
  return true;
}

// The menu bar's left end, where the application menu's title and the menus'
// titles are drawn, once it is drawn (not of one colour) and two pictures in
// a row agree; none when it never settles.
std::optional<test::ScreenImage> settledMenuBarStart() {
  std::optional<test::ScreenImage> last;
  bool settled = false;
  test::pollUntil(
      [&] {
        const std::optional<test::WindowInfo> bar = launch::menuBarWindow();
        if (!bar) return false;
        test::ScreenImage now = test::grabScreen(bar->left, bar->top, 400, bar->height);
        const int middle = now.top() + now.height() / 2;
        const test::Pixel first = now.at(now.left(), middle);
        const bool drawn = !std::ranges::all_of(std::views::iota(0, now.width()),
                                                [&](int x) { return now.at(now.left() + x, middle) == first; });
        settled = drawn && last && samePixels(*last, now);
        last = std::move(now);
        return settled;
      },
      std::chrono::seconds(20), std::chrono::milliseconds(100));
  return settled ? last : std::nullopt;
}

}  // namespace

// The Help item chosen with the mouse showed its alert with the Help menu
// still drawn open behind it, "Skelby Help" highlighted, for as long as the
// alert stayed.
TEST_F(notch_on_desktop, an_open_menu_closes_before_the_alert_its_item_shows) {
  auto app = startAndAwaitNotch({launch::noPreferencesAtLaunch()});
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(menuBarShows(*app)) << "the menu bar is shown";
  // The Help menu, below its title at the bar's right end, once drawn.
  const auto helpMenu = [] {
    for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
      if (window.top > 0 && window.top < 60 && window.left > 180 && window.left < 300 && window.height < 300) {
        return std::optional(window);
      }
    }
    return std::optional<test::WindowInfo>();
  };
  std::optional<test::WindowInfo> menu;
  for (int attempt = 0; attempt < 2 && !menu; ++attempt) {
    test::clickAt(245, 10);
    waitUntil([&] { return (menu = helpMenu()).has_value(); }, std::chrono::seconds(5));
  }
  ASSERT_TRUE(menu) << "the Help menu opens";
  // Its last row, "Skelby Help", once the menu is drawn there.
  const int rowX = menu->left + 40, rowY = menu->top + menu->height - 9;
  ASSERT_TRUE(screenShows([&](const test::ScreenImage& image) { return !isWhite(image.at(rowX, rowY)); },
                          [&] { return test::grabScreen(rowX, rowY, 1, 1); }));
  test::pointerTo(rowX, rowY);
  test::clickAt(rowX, rowY);
  std::vector<test::WindowInfo> alerts;
  ASSERT_TRUE(waitUntil([&] { return !(alerts = launch::dialogsOnScreen()).empty(); })) << app->errorOutput();
  EXPECT_FALSE(helpMenu()) << "the menu is gone by the time the alert shows";
  EXPECT_TRUE(screenShows(
      [&](const test::ScreenImage& image) {
        return image.count(menu->left, menu->top, menu->width, menu->height, &isWhite) == menu->width * menu->height;
      },
      [&] { return test::grabScreen(menu->left, menu->top, menu->width, menu->height); }))
      << "nothing of the menu is left drawn behind the alert";
  // A click makes it the key window wherever the focus went. On a busy
  // machine the alert's own request for the keyboard can reach the server
  // after a later change of focus and count for nothing, leaving the keyboard
  // in another window of the program: here the menu bar is given it, as such
  // a change would. A click on the alert then did nothing on a bare server
  // and under fluxbox.
  const test::WindowInfo& alert = alerts.front();
  const std::optional<test::WindowInfo> bar = launch::menuBarWindow();
  ASSERT_TRUE(bar);
  {
    const test::DisplayPointer display = test::openTestDisplay();
    XSetInputFocus(display.get(), bar->id, RevertToParent, CurrentTime);
    XSync(display.get(), False);
  }
  ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == bar->id; }));
  test::clickAt(alert.left + alert.width / 2, alert.top + 20);
  ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == alert.id; }))
      << "the alert takes the keyboard; it went to " << test::focusedWindowInstance();
  test::pressKeys("Return");
  EXPECT_TRUE(waitUntil([] { return launch::dialogsOnScreen().empty(); })) << "Return closes the alert";
}

// The Debian package starts the program through /usr/bin/skelby, a link to
// the bundle's executable: the application menu, the application icon's
// window and the windows' class said "skelby".
SKELBY_CASE_DESKTOPS(notch_on_desktop, started_through_a_link_of_another_name_it_goes_by_its_bundles_name,
                     test::kOnTheBareServer, "the windows' names are the program's own on every desktop");
TEST_F(notch_on_desktop, started_through_a_link_of_another_name_it_goes_by_its_bundles_name) {
  // The menu bar as the program draws it when started by its own name.
  auto app = startAndAwaitNotch({launch::noPreferencesAtLaunch()});
  ASSERT_FALSE(HasFailure());
  const std::optional<test::ScreenImage> ownName = settledMenuBarStart();
  ASSERT_TRUE(ownName) << "the menu bar is drawn";
  ASSERT_EQ(app->terminate(std::chrono::seconds(30)), 0) << app->errorOutput();

  const std::filesystem::path link = test::testRoot() / "skelby";
  std::filesystem::create_symlink(build::appExecutable, link);
  app = std::make_unique<launch::LaunchedSkelby>(link, test::testRoot() / "app", test::kTwoDisplayLayout,
                                                 std::vector<launch::Setting>{launch::noPreferencesAtLaunch()});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnMain, image)) << app->errorOutput();
  ASSERT_TRUE(menuBarShows(*app))
      << "the menu bar among the windows of class \"Skelby\"; of class \"skelby\" there are "
      << test::viewableWindowsOf("skelby").size();
  EXPECT_EQ(launch::menuBarWindow()->name, "Skelby");
  EXPECT_TRUE(test::viewableWindowsOf("skelby").empty()) << "no window of the link's name";
  // GNUstep's application icon: a window of the icon's size named after the program.
  EXPECT_TRUE(std::ranges::any_of(test::viewableWindowsOf("Skelby"), [](const test::WindowInfo& window) {
    return window.width == 64 && window.height == 64 && window.name == "Skelby";
  })) << "the application icon's window";
  const std::optional<test::ScreenImage> throughLink = settledMenuBarStart();
  ASSERT_TRUE(throughLink) << "the menu bar is drawn";
  EXPECT_TRUE(samePixels(*ownName, *throughLink)) << "the application menu's title and the menus beside it";
}

// A task bar finds a window's desktop entry, and so its name and icon, by
// the window's X class: every window was of the class "GNUstep", which the
// entry did not name.
SKELBY_CASE_DESKTOPS(notch_on_desktop, every_window_is_of_the_class_its_desktop_entry_names,
                     test::kOnTheBareServer, "the windows' class is the program's own on every desktop; the bare server shows the most windows");
TEST_F(notch_on_desktop, every_window_is_of_the_class_its_desktop_entry_names) {
  std::string entryClass;
  std::ifstream entry(std::filesystem::path(build::sourceDir) / "bundle" / "Packaging" / "skelby.desktop.in");
  for (std::string line; std::getline(entry, line);) {
    if (line.starts_with("StartupWMClass=")) entryClass = line.substr(line.find('=') + 1);
  }
  ASSERT_FALSE(entryClass.empty()) << "the desktop entry names its windows' class";
  auto app = startAndAwaitNotch();
  ASSERT_FALSE(HasFailure());
  std::optional<test::WindowInfo> preferences;
  ASSERT_TRUE(waitUntil([&] {
    return launch::menuBarWindow() && (preferences = shownWindowNamed("Skelby Preferences")).has_value();
  })) << app->errorOutput();
  // The notch, the menu bar, the preferences window (and GNUstep's icon
  // window where no window manager runs), and the group leader they name.
  const std::vector<test::WindowInfo> windows = test::viewableWindowsOf("Skelby");
  EXPECT_GE(windows.size(), 3u);
  for (const test::WindowInfo& window : windows) {
    EXPECT_EQ(test::windowClass(window.id), entryClass) << window.name << " at " << window.left << "," << window.top;
  }
  const unsigned long leader = test::groupLeaderOf(preferences->id);
  ASSERT_NE(leader, 0u) << "GNUstep names a group leader";
  EXPECT_EQ(test::windowClass(leader), entryClass) << "the group leader";
}

// Close acts on the key window: with About in front, Ctrl+W closed the
// preferences window behind it.
TEST_F(notch_on_desktop, close_acts_on_the_key_window_even_one_the_program_did_not_make) {
  auto app = startAndAwaitNotch();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(waitUntil([] { return shownWindowNamed("Skelby Preferences").has_value(); })) << app->errorOutput();
  const std::optional<test::WindowInfo> menu = openApplicationMenu();
  ASSERT_TRUE(menu.has_value()) << "the application menu opens";
  test::clickAt(menu->left + 30, menu->top + 8);
  std::optional<test::WindowInfo> about;
  ASSERT_TRUE(waitUntil([&] { return (about = aboutPanel()).has_value(); })) << "About opens";
  // A click makes it the key window wherever the window manager put the focus
  // (fluxbox, busy, sometimes left it where it was).
  test::clickAt(about->left + about->width / 2, about->top + 20);
  ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == about->id; }))
      << "About takes the keyboard; it went to " << test::focusedWindowInstance();
  test::pressKeys("ctrl+w");
  EXPECT_TRUE(waitUntil([] { return !aboutPanel().has_value(); }, std::chrono::seconds(10)))
      << "Ctrl+W closes About";
  EXPECT_TRUE(shownWindowNamed("Skelby Preferences").has_value()) << "and leaves the preferences window open";
}

// After Escape closed the preferences window no window of the program had the
// keyboard (on every desktop; openbox named the closed window active): Ctrl+,
// and Ctrl+Q did nothing until the menu bar was clicked.
TEST_F(notch_on_desktop, the_keyboard_stays_with_the_program_when_escape_closes_its_last_window) {
  auto app = startAndAwaitNotch();
  ASSERT_FALSE(HasFailure());
  std::optional<test::WindowInfo> preferences;
  ASSERT_TRUE(waitUntil([&] { return (preferences = shownWindowNamed("Skelby Preferences")).has_value(); }))
      << app->errorOutput();
  ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == preferences->id; }))
      << "the preferences window takes the keyboard; it went to " << test::focusedWindowInstance();
  test::pressKeys("Escape");
  ASSERT_TRUE(waitUntil([] { return !shownWindowNamed("Skelby Preferences").has_value(); })) << "Escape closes it";
  EXPECT_TRUE(waitUntil([] { return test::focusedWindowInstance() == "Skelby"; }, std::chrono::seconds(5)))
      << "a window of the program (its menu bar) takes the keyboard; it went to " << test::focusedWindow();
  if (test::underWindowManager()) {
    const test::DisplayPointer display = test::openTestDisplay();
    std::vector<long> active;
    EXPECT_TRUE(waitUntil([&] {
      active = macos::longProperty(display.get(), DefaultRootWindow(display.get()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
      return active != std::vector<long>{static_cast<long>(preferences->id)};
    }, std::chrono::seconds(3))) << "the window manager names the closed window active";
  }
  test::pressKeys("ctrl+comma");
  EXPECT_TRUE(waitUntil([] { return shownWindowNamed("Skelby Preferences").has_value(); }, std::chrono::seconds(10)))
      << "Ctrl+, opens the preferences window again";
}

// Started from another program that kept the keyboard (a terminal, a
// launcher), the program showed its preferences as if in the background:
// they took no keyboard, and what the user typed next went to the terminal.
TEST_F(notch_on_desktop, a_program_started_from_another_one_shows_its_first_window_with_the_keyboard) {
  test::OtherProgramWindow terminal(50, 600, 250, 100, 0x808080);
  ASSERT_TRUE(terminal.awaitViewable());
  terminal.activate();
  ASSERT_TRUE(waitUntil([&] { return terminal.focused(); })) << "the terminal has the keyboard";
  auto app = startAndAwaitNotch();
  ASSERT_FALSE(HasFailure());
  std::optional<test::WindowInfo> preferences;
  ASSERT_TRUE(waitUntil([&] { return (preferences = shownWindowNamed("Skelby Preferences")).has_value(); }))
      << app->errorOutput();
  EXPECT_TRUE(waitUntil([&] { return test::focusedWindow() == preferences->id; }))
      << "the preferences window takes the keyboard; it went to " << test::focusedWindowInstance();
  test::pressKeys("Escape");
  EXPECT_TRUE(waitUntil([] { return !shownWindowNamed("Skelby Preferences").has_value(); })) << "Escape closes it";
  EXPECT_EQ(terminal.keysTyped(), 0);
}

namespace {

// Whether the window is drawn without a fade: no opacity below full on it,
// nor on the frame a window manager put it in (which a compositor reads).
bool drawnOpaque(unsigned long window) {
  const test::DisplayPointer display = test::openTestDisplay();
  Display* x = display.get();
  const macos::IgnoringXErrors gone(x);
  for (Window w = window; w != None && w != DefaultRootWindow(x);) {
    const std::vector<long> opacity = macos::longProperty(x, w, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
    if (!opacity.empty() && (static_cast<unsigned long>(opacity[0]) & 0xFFFFFFFFUL) != 0xFFFFFFFFUL) return false;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, w, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    w = parent;
  }
  return true;
}

// What befalls a window from the moment it is watched, in the X server's
// order: a busy test that looks late still reads what happened in turn.
class WindowHistory {
 public:
  explicit WindowHistory(unsigned long window) : display_(test::openTestDisplay()), window_(window) {
    XSelectInput(display_.get(), window_, PropertyChangeMask | StructureNotifyMask | FocusChangeMask);
    XSync(display_.get(), False);
  }

  // Reads what came since the last look.
  void read() {
    const Atom opacity = XInternAtom(display_.get(), "_NET_WM_WINDOW_OPACITY", False);
    while (XPending(display_.get()) > 0) {
      XEvent event{};
      XNextEvent(display_.get(), &event);
      if (event.xany.window != window_) continue;
      if (event.type == FocusOut && event.xfocus.mode == NotifyNormal && !lostFocus_) lostFocus_ = true;
      if (event.type == PropertyNotify && event.xproperty.atom == opacity && !unmapped_) {
        if (!faded_) focusLostBeforeFading_ = lostFocus_;
        faded_ = true;
      }
      if (event.type == UnmapNotify || event.type == DestroyNotify) unmapped_ = true;
    }
  }

  bool unmapped() const { return unmapped_; }
  // Its opacity changed while it was still shown.
  bool faded() const { return faded_; }
  // The keyboard left it before its opacity first changed.
  bool focusLostBeforeFading() const { return focusLostBeforeFading_; }

 private:
  test::DisplayPointer display_;
  unsigned long window_;
  bool lostFocus_ = false;
  bool faded_ = false;
  bool focusLostBeforeFading_ = false;
  bool unmapped_ = false;
};

}  // namespace

// A shortcut typed right after Escape was lost on every desktop: while the
// preferences window faded out it kept the keyboard, and Ctrl+, showed the
// fading window, which the fade's end then closed; a window closed at once
// left GNUstep without a key window, which drops every key, until the
// keyboard was given back a moment later; and a window shown then found the
// keyboard on the menu bar, where it stayed.
TEST_F(notch_on_desktop, a_shortcut_typed_as_escape_closes_a_window_acts_with_the_keyboard_gone_on) {
  // When the shortcut comes: with Escape, from one hand; once the window is
  // seen fading; once it is seen gone.
  enum class Moment { WithEscape, WhileItFades, AsItGoes };
  const struct {
    Moment moment;
    bool fades;  // else animations are off, and Escape closes the window at once
    const char* shortcut;
    bool quits;  // else the preferences window shows again, for good
    const char* name;
  } cases[] = {
      {Moment::WithEscape, true, "ctrl+comma", false, "Ctrl+, with Escape"},
      {Moment::WithEscape, true, "ctrl+q", true, "Ctrl+Q with Escape"},
      {Moment::WhileItFades, true, "ctrl+comma", false, "Ctrl+, while the window fades"},
      {Moment::WhileItFades, true, "ctrl+q", true, "Ctrl+Q while the window fades"},
      {Moment::AsItGoes, true, "ctrl+comma", false, "Ctrl+, as the window goes"},
      {Moment::WithEscape, false, "ctrl+comma", false, "Ctrl+, with Escape, the window closing at once"},
      {Moment::WithEscape, false, "ctrl+q", true, "Ctrl+Q with Escape, the window closing at once"},
  };
  // A case's failed assertion ends that case alone.
  const auto runCase = [&](const auto& c) {
    // Each launch from the same prepared settings: a third launch of one
    // store would invite the user to the mailing list.
    auto app = start({launch::integerSetting("showPrefsOnLaunch", 0),
                      launch::boolSetting("animationDisabledForThisApplication", !c.fades)});
    test::ScreenImage image = launch::grabTop();
    ASSERT_TRUE(notchAppears(*app, kOnMain, image)) << app->errorOutput();
    std::optional<test::WindowInfo> preferences;
    ASSERT_TRUE(waitUntil([&] { return (preferences = shownWindowNamed("Skelby Preferences")).has_value(); }))
        << app->errorOutput();
    ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == preferences->id; }))
        << "the preferences window takes the keyboard; it went to " << test::focusedWindowInstance();
    switch (c.moment) {
      case Moment::WithEscape:
        test::xdotool({"key", "Escape", c.shortcut});
        break;
      case Moment::WhileItFades: {
        // The fade is judged by the window's events in the server's order; a
        // busy test may see it only once the window is gone, and its
        // shortcut then comes as the window goes.
        WindowHistory history(preferences->id);
        test::pressKeys("Escape");
        ASSERT_TRUE(waitUntil([&] {
          history.read();
          return history.faded() || history.unmapped();
        })) << "Escape closes the window";
        history.read();
        EXPECT_TRUE(history.faded()) << "Escape fades the window out";
        EXPECT_TRUE(history.focusLostBeforeFading()) << "the keyboard is off the window as it begins to fade";
        EXPECT_EQ(test::focusedWindowInstance(), "Skelby") << "and with the program";
        test::pressKeys(c.shortcut);
        break;
      }
      case Moment::AsItGoes:
        test::pressKeys("Escape");
        ASSERT_TRUE(waitUntil([] { return !shownWindowNamed("Skelby Preferences"); })) << "Escape closes it";
        test::pressKeys(c.shortcut);
        break;
    }
    if (c.quits) {
      EXPECT_EQ(app->waitForExit(std::chrono::seconds(30)), 0) << "Ctrl+Q quits\n" << app->errorOutput();
      return;
    }
    std::optional<test::WindowInfo> again;
    EXPECT_TRUE(waitUntil([&] {
      again = shownWindowNamed("Skelby Preferences");
      return again && test::focusedWindow() == again->id && drawnOpaque(again->id);
    })) << "Ctrl+, shows the preferences window, opaque and with the keyboard";
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runCase(c);
  }
}

// Ctrl+M on a bare X server mapped GNUstep's mini-window below the main
// display (at the bottom of the tallest one), where nobody could see or click
// it, and the window with it.
SKELBY_CASE_DESKTOPS(notch_on_desktop, a_minimised_window_leaves_its_icon_on_a_display_that_brings_it_back,
                     test::kOnTheBareServer, "a window manager minimises windows itself");
TEST_F(notch_on_desktop, a_minimised_window_leaves_its_icon_on_a_display_that_brings_it_back) {
  auto app = startAndAwaitNotch();
  ASSERT_FALSE(HasFailure());
  std::optional<test::WindowInfo> preferences;
  ASSERT_TRUE(waitUntil([&] { return (preferences = shownWindowNamed("Skelby Preferences")).has_value(); }))
      << app->errorOutput();
  ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == preferences->id; }));
  const std::vector<test::WindowInfo> before = test::viewableWindowsOf("Skelby");
  test::pressKeys("ctrl+m");
  ASSERT_TRUE(waitUntil([] { return !shownWindowNamed("Skelby Preferences").has_value(); })) << "Ctrl+M minimises it";
  // Its icon: a new window of the program, 64 points square.
  std::optional<test::WindowInfo> icon;
  ASSERT_TRUE(waitUntil([&] {
    for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
      const bool isNew = std::none_of(before.begin(), before.end(), [&](const auto& b) { return b.id == window.id; });
      if (isNew && window.width == 64 && window.height == 64) icon = window;
    }
    return icon.has_value();
  })) << "the window leaves an icon";
  // On one of the two displays (1920 x 1200 at the left, 2560 x 1440 beside it).
  const bool onFirst = icon->left >= 0 && icon->left + 64 <= 1920 && icon->top >= 0 && icon->top + 64 <= 1200;
  const bool onSecond = icon->left >= 1920 && icon->left + 64 <= 1920 + 2560 && icon->top >= 0 && icon->top + 64 <= 1440;
  EXPECT_TRUE(onFirst || onSecond) << "the icon lies at " << icon->left << "," << icon->top;
  // A double-click on it brings the window back.
  test::doubleClickAt(icon->left + 32, icon->top + 32);
  EXPECT_TRUE(waitUntil([] { return shownWindowNamed("Skelby Preferences").has_value(); }, std::chrono::seconds(10)))
      << "a double-click on the icon shows the window again";
}

// About, chosen from the application menu with the mouse, shows the
// program's own panel with its icon and a button, which Escape and the button
// close, with or without a window manager's close button.
TEST_F(notch_on_desktop, about_shows_the_programs_own_panel_that_escape_and_its_button_close) {
  auto app = startAndAwaitNotch({launch::noPreferencesAtLaunch()});
  const auto chooseAbout = [&] {
    for (int attempt = 0; attempt < 3 && !aboutPanel(); ++attempt) {
      const std::optional<test::WindowInfo> menu = openApplicationMenu();
      if (!menu) continue;
      // Its first row, "About Skelby", once drawn: the menus' grey at its
      // right end, past the words.
      const auto rowDrawn = [&] {
        const int x = menu->left + menu->width - 6, y = menu->top + 8;
        const Pixel p = test::grabScreen(x, y, 1, 1).at(x, y);
        return p.red == p.green && p.green == p.blue && p.red > 120 && p.red < 235;
      };
      if (!waitUntil(rowDrawn, std::chrono::seconds(3))) continue;
      test::clickAt(menu->left + 30, menu->top + 8);
      waitUntil([] { return aboutPanel().has_value(); }, std::chrono::seconds(5));
    }
    return aboutPanel();
  };
  std::optional<test::WindowInfo> panel = chooseAbout();
  ASSERT_TRUE(panel) << app->errorOutput();
  EXPECT_LE(panel->width, 400);
  EXPECT_LE(panel->height, 300);
  EXPECT_TRUE(screenShows(
      [&](const test::ScreenImage& image) {
        return image.count(image.left(), image.top(), image.width(), image.height(), &isIconBlue) > 500;
      },
      [&] { return test::grabScreen(panel->left, panel->top, panel->width, panel->height); }))
      << "the program's icon";

  // A click makes it the key window wherever the window manager put the focus.
  test::clickAt(panel->left + panel->width / 2, panel->top + 20);
  ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == panel->id; }))
      << "the panel takes the keyboard; it went to " << test::focusedWindowInstance();
  test::pressKeys("Escape");
  EXPECT_TRUE(waitUntil([] { return !aboutPanel(); })) << "Escape closes it";

  panel = chooseAbout();
  ASSERT_TRUE(panel) << "About again";
  // The button, centred below the texts.
  test::clickAt(panel->left + panel->width / 2, panel->top + panel->height - 26);
  EXPECT_TRUE(waitUntil([] { return !aboutPanel(); })) << "its button closes it";
}
