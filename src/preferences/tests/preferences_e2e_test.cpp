// The launched program's preferences window on the two-display layout, on
// the desktops users run, with real input: shown at launch with its switch,
// tiles and notch preview; a tile moves the notch; the switch takes the
// notch away and brings it back; the options menu locks its height to the
// menu bar; a double-click on the notch brings the closed window back.
#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "DisplayLayoutFixture.h"
#include "HeldKeys.h"
#include "IsolatedSettings.h"
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "PreferencesOnScreen.h"
#include "ScreenGrab.h"
#include "XInput.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace skelby;
using launch::Expected;
using launch::kLockedToMenuBar;
using launch::kOnMain;
using launch::notchCentredOn;
using launch::kTiles;
using test::Pixel;

namespace {

class preferences_on_desktop : public launch::PreferencesWindowTest {
 protected:
  // The switch as it reads: its knob at the right or the left end of the
  // track (at 552, 6 in the window, 38 x 22; the knob 20 across), and the
  // track's accent fill, which shows beside the knob of a switch that is on
  // in the active window.
  struct SwitchLook {
    bool knobRight = false, knobLeft = false, accentFill = false;
  };
  static SwitchLook switchLook(const test::ScreenImage& image, const test::WindowInfo& w) {
    const auto at = [&](int x) { return image.at(w.left + x, w.top + 17); };
    const auto white = [](Pixel p) { return p.red > 235 && p.green > 235 && p.blue > 235; };
    const auto accent = [](Pixel p) { return p.blue > p.red + 100 && p.blue > 150; };
    return {white(at(579)) && !white(at(558)), white(at(563)) && !white(at(584)), accent(at(558)) || accent(at(584))};
  }
  static bool switchOn(const test::ScreenImage& image, const test::WindowInfo& w) {
    const SwitchLook look = switchLook(image, w);
    return look.knobRight && look.accentFill;
  }
  static bool switchOff(const test::ScreenImage& image, const test::WindowInfo& w) {
    const SwitchLook look = switchLook(image, w);
    return look.knobLeft && !look.accentFill;
  }

  // Clicks the options button where its picture is and waits for the menu,
  // which opens below it.
  test::WindowInfo openOptionsMenu(const test::WindowInfo& w) {
    std::optional<ContentPoint> button;
    EXPECT_TRUE(waitUntil([&] { return (button = optionsButtonPicture(grab(w), w)).has_value(); }))
        << "the options button shows its picture";
    if (!button) return {};
    clickIn(w, button->x, button->y);
    std::optional<test::WindowInfo> menu;
    EXPECT_TRUE(waitUntil([&] { return (menu = optionsMenu(w)).has_value(); })) << "the options menu opens";
    return menu.value_or(test::WindowInfo{});
  }
};

}  // namespace

TEST_F(preferences_on_desktop, shown_at_launch_with_the_switch_on_five_tiles_and_the_notch_preview) {
  auto app = start({});
  const test::WindowInfo w = awaitPreferencesWindow(*app);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(w.width, 600);
  EXPECT_EQ(w.height, 370);
  const test::ScreenImage image = grab(w);
  keepForAPerson(image);
  for (const launch::TilePlace& t : kTiles) EXPECT_GT(iconPixels(image, w, t), 300) << "a tile at " << t.left << "," << t.top;
  EXPECT_TRUE(switchOn(image, w));
  test::ScreenImage top = launch::grabTop();
  EXPECT_TRUE(notchAppears(*app, kOnMain, top)) << "the notch is shown";
}

// The preview's picture is made at the display's scale: at the highest scale
// a display layout takes, the window is drawn with it and nothing is
// reported.
SKELBY_CASE_DESKTOPS(preferences_on_desktop, drawn_at_launch_on_a_display_at_the_highest_scale_a_layout_takes,
                     test::kOnTheBareServer, "the preview's scale is the display's, whatever the desktop");
TEST_F(preferences_on_desktop, drawn_at_launch_on_a_display_at_the_highest_scale_a_layout_takes) {
  auto app = start({}, {}, R"({"displays": [
    {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "backingScaleFactor": 4,
     "physicalSize": {"width": 600, "height": 375}, "menuBarHeight": 24}]})");
  awaitPreferencesWindow(*app);
  EXPECT_FALSE(std::filesystem::exists(test::testRoot() / "app" / "home" / "Library" / "Logs" / "DiagnosticReports"))
      << app->errorOutput();
}

TEST_F(preferences_on_desktop, a_click_on_the_14_inch_tile_stores_it_and_moves_the_notch) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  auto app = startWithWindowAndNotch(w, top);
  ASSERT_FALSE(HasFailure());

  clickTile(w, launch::kFourteenInchTile);
  const Expected moved = notchCentredOn(303.6);
  ASSERT_LT(moved.left, kOnMain.left - 100) << "a span narrower than the display moves the notch left";
  EXPECT_TRUE(notchAppearsExactly(*app, moved, top)) << app->errorOutput();
  expectNotchExactlyAt(top, moved);
  EXPECT_TRUE(storedBecomes("preferencesWindow.selectedTemplate", "14-Notched"));
  const auto width = stored("simulatedScreenWidthInMM");
  ASSERT_TRUE(width);
  EXPECT_NE(width->find("303.6"), std::string::npos) << *width;
}

TEST_F(preferences_on_desktop, the_switch_takes_the_notch_away_and_brings_it_back) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  auto app = startWithWindowAndNotch(w, top);
  ASSERT_FALSE(HasFailure());

  clickIn(w, 571, 16);
  EXPECT_TRUE(waitUntil([&] {
    top = launch::grabTop();
    keepForAPerson(top);
    return top.count(kOnMain.left, 0, kOnMain.width, kOnMain.height, &test::isBlack) == 0;
  })) << "the notch is gone";
  EXPECT_TRUE(waitUntil([&] { return switchOff(grab(w), w); })) << "the switch shows off";
  EXPECT_TRUE(storedBecomes("fakeNotch.hide", "fakeNotch.hide 1"));

  clickIn(w, 571, 16);
  EXPECT_TRUE(notchAppearsExactly(*app, kOnMain, top)) << "and back";
  EXPECT_TRUE(waitUntil([&] { return switchOn(grab(w), w); })) << "the switch shows on";
  expectNotchExactlyAt(top, kOnMain);
}

// An on switch reads as on: its track filled with the accent colour beside
// the knob at the right; off, the knob at the left over the bare track. In
// a window that is not the active one the fill gives way to the bare track,
// the knob staying where the state puts it.
TEST_F(preferences_on_desktop, the_switch_shows_on_by_its_accent_fill_and_off_by_the_bare_track) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  auto app = startWithWindowAndNotch(w, top);
  ASSERT_FALSE(HasFailure());
  clickIn(w, 300, 350);  // the window takes the keys
  const auto looksOn = [&] { return switchOn(grab(w), w); };
  EXPECT_TRUE(waitUntil(looksOn)) << "on at launch";

  clickIn(w, 571, 16);
  EXPECT_TRUE(waitUntil([&] { return switchOff(grab(w), w); })) << "off";
  clickIn(w, 571, 16);
  EXPECT_TRUE(waitUntil(looksOn)) << "on again";

  test::OtherProgramWindow other(w.left, w.top + w.height + 60, 200, 100, 0x808080);
  ASSERT_TRUE(other.awaitViewable());
  other.activate();
  EXPECT_TRUE(waitUntil([&] {
    const SwitchLook look = switchLook(grab(w), w);
    return look.knobRight && !look.accentFill;
  })) << "on without the fill in an inactive window";
  keepForAPerson(grab(w));
}

// The chosen tile stands out from the others in the active window (the
// accent colour) and in one that is not (a grey of its own).
TEST_F(preferences_on_desktop, the_chosen_tile_stands_out_from_the_others_in_an_inactive_window_too) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  auto app = startWithWindowAndNotch(w, top);
  ASSERT_FALSE(HasFailure());
  clickTile(w, launch::kFourteenInchTile);
  ASSERT_TRUE(storedBecomes("preferencesWindow.selectedTemplate", "14-Notched"));
  test::pointerTo(w.left + 300, w.top + 352);  // off the tiles: none is hovered

  // A tile's fill, left of its icon.
  const auto fill = [&](const test::ScreenImage& image, int tile) {
    return image.at(w.left + kTiles[tile].left + 8, w.top + kTiles[tile].top + 40);
  };
  const auto greyDistance = [](Pixel a, Pixel b) {
    return std::abs((a.red + a.green + a.blue) - (b.red + b.green + b.blue)) / 3;
  };
  const auto standsOut = [&](const test::ScreenImage& image) {
    const Pixel chosen = fill(image, launch::kFourteenInchTile);
    for (int tile = 0; tile < std::ssize(kTiles); ++tile) {
      if (tile != launch::kFourteenInchTile && greyDistance(chosen, fill(image, tile)) < 24) return false;
    }
    return true;
  };
  const auto isAccent = [](Pixel p) { return p.blue > p.red + 100; };
  EXPECT_TRUE(waitUntil([&] {
    const test::ScreenImage image = grab(w);
    return isAccent(fill(image, launch::kFourteenInchTile)) && standsOut(image);
  })) << "the accent colour in the active window";

  test::OtherProgramWindow other(w.left, w.top + w.height + 60, 200, 100, 0x808080);
  ASSERT_TRUE(other.awaitViewable());
  other.activate();
  EXPECT_TRUE(waitUntil([&] {
    const test::ScreenImage image = grab(w);
    keepForAPerson(image);
    return !isAccent(fill(image, launch::kFourteenInchTile)) && standsOut(image);
  })) << "a grey that stands out in an inactive window";
}

TEST_F(preferences_on_desktop, the_options_menus_lock_item_makes_the_notch_as_high_as_the_menu_bar) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  auto app = startWithWindowAndNotch(w, top);
  ASSERT_FALSE(HasFailure());

  // The menu opens below the button; its last row is the lock.
  const test::WindowInfo menu = openOptionsMenu(w);
  ASSERT_FALSE(HasFailure());
  test::clickAt(menu.left + menu.width / 2, menu.top + menu.height - 10);
  EXPECT_TRUE(notchAppearsExactly(*app, kLockedToMenuBar, top)) << app->errorOutput();
  expectNotchExactlyAt(top, kLockedToMenuBar);
}

TEST_F(preferences_on_desktop, escape_closes_the_open_options_menu_and_nothing_else) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  auto app = startWithWindowAndNotch(w, top);
  ASSERT_FALSE(HasFailure());

  openOptionsMenu(w);
  ASSERT_FALSE(HasFailure());
  test::pressKeys("Escape");
  EXPECT_TRUE(waitUntil([&] { return !optionsMenu(w); })) << "Escape closes the menu";

  // The window heard no Escape: it stays and takes the next click.
  clickTile(w, launch::kFourteenInchTile);
  EXPECT_TRUE(storedBecomes("preferencesWindow.selectedTemplate", "14-Notched")) << app->errorOutput();
  EXPECT_TRUE(preferencesWindow()) << "the window stays open";
  EXPECT_FALSE(stored("fakeNotch.lockToMenuBarHeight")) << "the menu chose nothing";
}

// Window managers take Alt with a button press for moving windows, so the
// Option-click reaches the program as the README says: the button pressed
// first, Alt held when it is released.
TEST_F(preferences_on_desktop, alt_held_as_the_options_button_is_released_switches_the_window_dark_and_back) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  auto app = startWithWindowAndNotch(w, top);
  ASSERT_FALSE(HasFailure());
  std::optional<ContentPoint> button;
  ASSERT_TRUE(waitUntil([&] { return (button = optionsButtonPicture(grab(w), w)).has_value(); }));
  // Alt stays held until the window has switched, as a user holds it: the
  // program reads the key's state when it handles the release, which a busy
  // machine may leave until after a quick hand has let go.
  const auto optionClickSwitches = [&](const auto& switched) {
    test::pointerTo(w.left + button->x, w.top + button->y);
    test::buttonDown();
    test::HeldKeys option("alt");
    test::buttonUp();
    return waitUntil(switched);
  };
  // The window's background, below the gallery.
  const auto background = [&] { return grab(w).at(w.left + 300, w.top + 352); };

  EXPECT_TRUE(optionClickSwitches([&] { return background().red < 80; })) << "dark; " << app->errorOutput();
  EXPECT_FALSE(optionsMenu(w)) << "no menu";
  EXPECT_TRUE(optionClickSwitches([&] { return background().red > 200; })) << "light again";
  EXPECT_FALSE(stored("fakeNotch.lockToMenuBarHeight")) << "no setting written";
}

// Every control reads against what lies under it, light or dark, the window
// active or not: the launch box's words and the options button's picture
// against the background, the switch's white knob against its track.
TEST_F(preferences_on_desktop, every_control_reads_against_its_background_in_both_looks_active_or_not) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  auto app = startWithWindowAndNotch(w, top);
  ASSERT_FALSE(HasFailure());
  clickIn(w, 300, 350);  // the window takes the keys
  std::optional<ContentPoint> gear;
  ASSERT_TRUE(waitUntil([&] { return (gear = optionsButtonPicture(grab(w), w)).has_value(); }));

  const auto lightness = [](Pixel p) { return (p.red * 30 + p.green * 59 + p.blue * 11) / 100; };
  // The strongest difference from the background in a part of the content.
  const auto inkIn = [&](const test::ScreenImage& image, int fromX, int fromY, int width, int height) {
    const int background = lightness(image.at(w.left + 300, w.top + 352));
    int most = 0;
    for (int y = fromY; y < fromY + height; ++y) {
      for (int x = fromX; x < fromX + width; ++x) {
        most = std::max(most, std::abs(lightness(image.at(w.left + x, w.top + y)) - background));
      }
    }
    return most;
  };
  // What cannot be read, in words; empty when everything can.
  const auto unreadable = [&](const test::ScreenImage& image) {
    std::string faults;
    if (inkIn(image, 40, 333, 180, 14) < 110) faults += " the launch box's words;";
    if (inkIn(image, gear->x - 8, gear->y - 8, 16, 16) < 110) faults += " the options button;";
    // The switch is on: its knob at the right, the track left of it.
    const int knob = lightness(image.at(w.left + 579, w.top + 17));
    const int track = lightness(image.at(w.left + 558, w.top + 17));
    if (std::abs(knob - track) < 60) {
      faults += " the switch (knob " + std::to_string(knob) + ", track " + std::to_string(track) + ");";
    }
    return faults;
  };
  const auto readableNow = [&](const char* state) {
    std::string faults;
    const bool readable = waitUntil([&] {
      const test::ScreenImage image = grab(w);
      faults = unreadable(image);
      if (!faults.empty()) keepForAPerson(image);
      return faults.empty();
    }, std::chrono::seconds(5));
    EXPECT_TRUE(readable) << state << ":" << faults;
  };
  const auto switchLook = [&](bool dark) {
    test::pointerTo(w.left + gear->x, w.top + gear->y);
    test::buttonDown();
    test::HeldKeys option("alt");
    test::buttonUp();
    return waitUntil([&] { return (grab(w).at(w.left + 300, w.top + 352).red < 80) == dark; });
  };
  test::OtherProgramWindow other(w.left, w.top + w.height + 60, 200, 100, 0x808080);
  ASSERT_TRUE(other.awaitViewable());

  for (const bool dark : {false, true}) {
    clickIn(w, 300, 350);
    ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == w.id; })) << "the window takes the keys";
    if (dark) {
      ASSERT_TRUE(switchLook(true)) << "dark; " << app->errorOutput();
    }
    readableNow(dark ? "dark, active" : "light, active");
    other.activate();
    ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() != w.id; })) << "another window takes the keys";
    readableNow(dark ? "dark, inactive" : "light, inactive");
  }
}

TEST_F(preferences_on_desktop, a_double_click_on_the_notch_brings_the_closed_window_back) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  auto app = startWithWindowAndNotch(w, top);
  ASSERT_FALSE(HasFailure());

  clickIn(w, 300, 350);  // the window takes the keys
  test::pressKeys("Escape");
  ASSERT_TRUE(waitUntil([&] { return !preferencesWindow(); })) << "Escape closes it";

  // The window comes back with the keys, and Escape closes it.
  const auto doubleClickBringsItBackWithTheKeys = [&] {
    test::doubleClickAt(kOnMain.left + 30, 8);
    w = awaitPreferencesWindow(*app);
    EXPECT_TRUE(waitUntil([&] { return test::focusedWindow() == w.id; }))
        << "the window has the keys; they went to " << test::focusedWindowInstance();
    test::pressKeys("Escape");
    EXPECT_TRUE(waitUntil([&] { return !preferencesWindow(); })) << "Escape reached it";
  };
  doubleClickBringsItBackWithTheKeys();

  // Once more while another program has the keyboard: the double-click is
  // the user's, and the window comes with the keys.
  test::OtherProgramWindow other(kOnMain.left - 300, 400, 200, 100, 0x808080);
  ASSERT_TRUE(other.awaitViewable());
  other.activate();
  ASSERT_TRUE(waitUntil([&] { return other.focused(); })) << "another program has the keyboard";
  doubleClickBringsItBackWithTheKeys();
}

// Under a window manager the Window menu's Minimize (Command-M, Ctrl+M here)
// goes through the manager: it iconifies the window and lists it, and the
// desktop's task list brings it back, where it was. GNUstep's own icon
// window would land wherever GNUstep puts it, off the displays.
SKELBY_CASE_DESKTOPS(preferences_on_desktop, ctrl_m_has_the_window_manager_iconify_the_window_and_activation_brings_it_back_in_place,
                     test::kUnderAWindowManager, "without a window manager nobody lists a minimised window");
TEST_F(preferences_on_desktop, ctrl_m_has_the_window_manager_iconify_the_window_and_activation_brings_it_back_in_place) {
  test::WindowInfo w;
  test::ScreenImage top = launch::grabTop();
  auto app = startWithWindowAndNotch(w, top);
  ASSERT_FALSE(HasFailure());
  clickIn(w, 300, 350);  // the window takes the keys
  ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == w.id; })) << test::focusedWindowInstance();

  std::vector<unsigned long> shownBefore;
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) shownBefore.push_back(window.id);

  test::pressKeys("ctrl+m");
  const auto hidden = [&] {
    const std::vector<std::string> states = test::windowStates(w.id);
    return std::find(states.begin(), states.end(), "_NET_WM_STATE_HIDDEN") != states.end();
  };
  constexpr long kIconicState = 3, kNormalState = 1;
  EXPECT_TRUE(waitUntil([&] { return test::iccWindowState(w.id) == kIconicState && hidden(); }))
      << "iconified by the manager; WM_STATE " << test::iccWindowState(w.id) << "\n"
      << app->errorOutput();
  EXPECT_FALSE(preferencesWindow()) << "no longer shown";
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    EXPECT_NE(std::find(shownBefore.begin(), shownBefore.end(), window.id), shownBefore.end())
        << "no icon window of the program's own; one of " << window.width << "x" << window.height << " at "
        << window.left << "," << window.top;
  }

  test::xdotool({"windowactivate", std::to_string(w.id)});  // as a task list does
  std::optional<test::WindowInfo> back;
  EXPECT_TRUE(waitUntil([&] {
    back = preferencesWindow();
    return back && test::iccWindowState(w.id) == kNormalState && !hidden() && previewDrawn(grab(*back), *back);
  })) << "shown again\n"
      << app->errorOutput();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->left, w.left);
  EXPECT_EQ(back->top, w.top);
}
