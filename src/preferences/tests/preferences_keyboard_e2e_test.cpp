// The launched program's preferences window worked from the keyboard alone,
// on the desktops users run: Tab visits every control a user can click, in
// reading order, with the focus ring round the one that has the keys, and
// Shift+Tab goes back; every ring reads against what lies round it in the
// light look and in the dark one; Return and the space bar then act on it as
// a click does: a tile is chosen, the switch flips the notch, the options
// button opens its menu.
#include "IsolatedSettings.h"
#include "FocusRingOnScreen.h"
#include "HeldKeys.h"
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "PreferencesOnScreen.h"
#include "ScreenGrab.h"
#include "XInput.h"
#include "XWindows.h"
#include "corvane/ColorContrast.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

using namespace skelby;
using launch::Expected;
using launch::kOnMain;
using launch::notchCentredOn;

namespace {

// A tab stop and its focus ring's outer edge in the window's content.
struct Stop {
  const char* name;
  test::ScreenRect ring;
};

constexpr test::ScreenRect tileRing(int tile) {
  return {launch::kTiles[tile].left, launch::kTiles[tile].top, launch::kTileWidth, launch::kTileHeight};
}

// In reading order: the options button (its gear), the switch (round its
// track), the tiles row by row, the launch box and the calibrate button
// (round its bezel).
const Stop kStops[] = {
    {"the options button", {519, 1, 26, 26}},
    {"the switch", {551, 5, 40, 24}},
    {"the current display's tile", tileRing(0)},
    {"the 16-inch tile", tileRing(1)},
    {"the 14-inch tile", tileRing(2)},
    {"the 13-inch tile", tileRing(3)},
    {"the Custom tile", tileRing(4)},
    {"the launch box", {20, 330, 218, 20}},
    {"the calibrate button", {440, 330, 140, 20}},
};
constexpr int kGearStop = 0, kSwitchStop = 1, kFirstTileStop = 2;
constexpr int kStopCount = static_cast<int>(std::size(kStops));

class preferences_by_keyboard : public launch::PreferencesWindowTest {
 protected:
  // Launches the program and gives its window the keys, nothing in it
  // focused yet.
  void startWithTheKeys() {
    app_ = startWithWindowAndNotch(w_, top_);
    if (HasFailure()) return;
    clickIn(w_, 300, 350);  // the window's background
    ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == w_.id; })) << test::focusedWindowInstance();
  }

  // The stops whose ring shows, by name; empty for none.
  std::string ringsShown(const test::ScreenImage& image) const {
    std::string shown;
    for (const Stop& stop : kStops) {
      const test::ScreenRect ring{w_.left + stop.ring.left, w_.top + stop.ring.top, stop.ring.width,
                                  stop.ring.height};
      if (test::focusRingAround(image, ring)) shown += std::string(shown.empty() ? "" : ", ") + stop.name;
    }
    return shown;
  }

  // Waits until the ring shows round that stop and no other.
  void expectRingOnlyAt(int stop, const std::string& after) {
    std::string shown;
    const bool there = waitUntil([&] {
      const test::ScreenImage image = grab(w_);
      keepForAPerson(image);
      shown = ringsShown(image);
      return shown == kStops[stop].name;
    });
    EXPECT_TRUE(there) << after << ": the ring round " << kStops[stop].name << " alone; it shows round ["
                       << shown << "]\n"
                       << app_->errorOutput();
  }

  // Presses Tab once for each stop up to `stop`, from where nothing in the
  // window has the keys, waiting for the ring at each.
  void tabTo(int stop) {
    for (int i = 0; i <= stop && !HasFailure(); ++i) {
      test::pressKeys("Tab");
      expectRingOnlyAt(i, "Tab");
    }
  }

  // The window's background below the gallery, as the screen shows it.
  test::Pixel background() const { return grab(w_).at(w_.left + 300, w_.top + 352); }

  // The Option-click of the README on the options button: the button
  // pressed, Alt held as it is released (window managers take Alt with a
  // press), until the window has switched; then nothing has the keys.
  void switchToTheDarkLook() {
    std::optional<ContentPoint> gear;
    ASSERT_TRUE(waitUntil([&] { return (gear = optionsButtonPicture(grab(w_), w_)).has_value(); }));
    test::pointerTo(w_.left + gear->x, w_.top + gear->y);
    test::buttonDown();
    {
      test::HeldKeys option("alt");
      test::buttonUp();
      ASSERT_TRUE(waitUntil([&] { return background().red < 80; })) << "dark\n" << app_->errorOutput();
    }
    clickIn(w_, 300, 350);
    ASSERT_TRUE(waitUntil([&] { return ringsShown(grab(w_)).empty(); })) << "no control keeps the keys";
  }

  std::unique_ptr<launch::LaunchedSkelby> app_;
  test::WindowInfo w_;
  test::ScreenImage top_ = launch::grabTop();
};

}  // namespace

TEST_F(preferences_by_keyboard, tab_visits_every_control_in_reading_order_with_its_ring_and_shift_tab_goes_back) {
  startWithTheKeys();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(ringsShown(grab(w_)), "") << "no ring before the keys reach a control";

  tabTo(kStopCount - 1);
  test::pressKeys("Tab");
  expectRingOnlyAt(0, "Tab from the last stop");
  test::pressKeys("shift+Tab");
  expectRingOnlyAt(kStopCount - 1, "Shift+Tab from the first stop");
  test::pressKeys("shift+Tab");
  expectRingOnlyAt(kStopCount - 2, "Shift+Tab");
}

TEST_F(preferences_by_keyboard, return_or_space_on_a_tile_chooses_it_as_a_click_does) {
  startWithTheKeys();
  ASSERT_FALSE(HasFailure());

  tabTo(kFirstTileStop + launch::kFourteenInchTile);
  test::pressKeys("Return");
  EXPECT_TRUE(storedBecomes("preferencesWindow.selectedTemplate", "14-Notched")) << app_->errorOutput();
  EXPECT_TRUE(notchAppearsExactly(*app_, notchCentredOn(303.6), top_)) << "the notch moves as for a click";

  test::pressKeys("Tab");
  expectRingOnlyAt(kFirstTileStop + launch::kFourteenInchTile + 1, "Tab");
  test::pressKeys("space");
  EXPECT_TRUE(storedBecomes("preferencesWindow.selectedTemplate", "13-Notched")) << app_->errorOutput();
  EXPECT_TRUE(notchAppearsExactly(*app_, notchCentredOn(295.1), top_));
  expectRingOnlyAt(kFirstTileStop + launch::kFourteenInchTile + 1, "the chosen tile keeps the keys");
}

TEST_F(preferences_by_keyboard, space_or_return_flips_the_switch_and_opens_the_options_menu) {
  startWithTheKeys();
  ASSERT_FALSE(HasFailure());

  tabTo(kSwitchStop);
  test::pressKeys("space");
  EXPECT_TRUE(waitUntil([&] {
    top_ = launch::grabTop();
    keepForAPerson(top_);
    return top_.count(kOnMain.left, 0, kOnMain.width, kOnMain.height, &test::isBlack) == 0;
  })) << "the space bar switches the notch off";
  EXPECT_TRUE(storedBecomes("fakeNotch.hide", "fakeNotch.hide 1"));
  test::pressKeys("Return");
  EXPECT_TRUE(notchAppearsExactly(*app_, kOnMain, top_)) << "Return switches it on again";
  EXPECT_TRUE(storedBecomes("fakeNotch.hide", "fakeNotch.hide 0"));
  expectRingOnlyAt(kSwitchStop, "the switch keeps the keys");

  test::pressKeys("shift+Tab");
  expectRingOnlyAt(kGearStop, "Shift+Tab");
  for (const char* key : {"Return", "space"}) {
    test::pressKeys(key);
    std::optional<test::WindowInfo> menu;
    EXPECT_TRUE(waitUntil([&] { return (menu = optionsMenu(w_)).has_value(); })) << key << " opens the options menu";
    test::pressKeys("Escape");
    EXPECT_TRUE(waitUntil([&] { return !optionsMenu(w_); })) << "Escape closes it";
  }
  EXPECT_FALSE(stored("fakeNotch.lockToMenuBarHeight")) << "the menu chose nothing";
  EXPECT_TRUE(preferencesWindow()) << "the window stays open";
}

// In the dark look the switch's and the calibrate button's rings were black
// on the dark grey (1.6:1): every ring's band reads at 3:1 or better against
// the pixels just outside it, in both looks.
TEST_F(preferences_by_keyboard, every_ring_reads_at_three_to_one_against_what_lies_round_it_in_both_looks) {
  startWithTheKeys();
  ASSERT_FALSE(HasFailure());
  for (const bool dark : {false, true}) {
    const char* look = dark ? "dark" : "light";
    if (dark) switchToTheDarkLook();
    ASSERT_FALSE(HasFailure()) << look;
    for (int stop = 0; stop < kStopCount; ++stop) {
      test::pressKeys("Tab");
      const Stop& at = kStops[stop];
      const test::ScreenRect ring{w_.left + at.ring.left, w_.top + at.ring.top, at.ring.width, at.ring.height};
      double contrast = 0;
      std::string shown;
      const bool reads = waitUntil([&] {
        const test::ScreenImage image = grab(w_);
        keepForAPerson(image);
        contrast = test::ringContrast(image, ring);
        shown = ringsShown(image);
        return shown == at.name && contrast >= crv::kMarkContrast;
      });
      std::ostringstream ratio;
      ratio.precision(3);
      ratio << contrast;
      EXPECT_TRUE(reads) << look << ": the ring round " << at.name << " reads at " << ratio.str()
                         << ":1 against what lies round it; rings shown round [" << shown << "]";
    }
  }
}
