// The launched program on the X server's own display, without a layout file,
// as a new user first runs it: the displays are read again once the menu bar
// is shown, and the preferences window, open since the launch and opened
// again after that, still shows every picture: the tiles' icons, the options
// button's gear and the launch check box's box; the notch is drawn as well.
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "PreferencesOnScreen.h"
#include "ScreenGrab.h"
#include "XInput.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace skelby;
using launch::kTiles;

namespace {

class preferences_on_the_servers_display : public launch::PreferencesWindowTest {
 protected:
  // The window's pictures that are missing, in words; empty when every one
  // is drawn.
  static std::string missingPictures(const test::ScreenImage& image, const test::WindowInfo& w) {
    std::string missing;
    for (const launch::TilePlace& t : kTiles) {
      if (iconPixels(image, w, t) <= 300) {
        missing += " the icon of the tile at " + std::to_string(t.left) + "," + std::to_string(t.top) + ";";
      }
    }
    if (!optionsButtonPicture(image, w)) missing += " the options button's gear;";
    if (launchBoxPixels(image, w) < 20) missing += " the launch check box's box;";
    return missing;
  }
};

}  // namespace

TEST_F(preferences_on_the_servers_display, shows_every_picture_after_the_displays_are_read_again_and_the_notch_too) {
  // Locked to the menu bar, the notch shows when the displays were read
  // again: it grows as high as the bar once the main display declares it.
  auto app = startOnTheServersDisplays({launch::boolSetting("fakeNotch.lockToMenuBarHeight", true)});
  test::WindowInfo w = awaitPreferencesWindow(*app);
  ASSERT_FALSE(HasFailure());
  std::optional<test::WindowInfo> bar;
  ASSERT_TRUE(waitUntil([&] { return (bar = launch::menuBarWindow()).has_value(); }))
      << "the menu bar is shown\n" << app->errorOutput();
  // One display, the whole root: the notch at its top centre, right of its camera dot.
  const int rootWidth = bar->left + bar->width;
  const int inTheNotch = rootWidth / 2 + 30;
  const auto grabTopRows = [&] { return test::grabScreen(0, 0, rootWidth, 60); };
  EXPECT_TRUE(screenShows(
      [&](const test::ScreenImage& top) { return launch::blackRowsAt(top, inTheNotch) == bar->height; }, grabTopRows))
      << "the notch is drawn as high as the bar (" << bar->height << "): "
      << launch::blackRowsAt(grabTopRows(), inTheNotch) << " rows\n" << app->errorOutput();
  EXPECT_FALSE(test::isBlack(grabTopRows().at(inTheNotch - 200, bar->height / 2))) << "and only at the centre";

  const auto everyPictureDrawn = [&](const char* when) {
    std::string missing;
    EXPECT_TRUE(waitUntil([&] {
      const test::ScreenImage image = grab(w);
      keepForAPerson(image);
      missing = missingPictures(image, w);
      return missing.empty();
    })) << when << ", missing:" << missing;
  };
  everyPictureDrawn("open since the launch");

  // Closed and opened again from the keyboard, the window is drawn anew from
  // the pictures kept since the launch.
  clickIn(w, 300, 350);
  ASSERT_TRUE(waitUntil([&] { return test::focusedWindow() == w.id; })) << "the window takes the keys";
  test::pressKeys("Escape");
  ASSERT_TRUE(waitUntil([&] { return !preferencesWindow(); })) << "Escape closes it";
  ASSERT_TRUE(waitUntil([] { return test::focusedWindowInstance() == "Skelby"; }))
      << "the menu bar takes the keys; they went to " << test::focusedWindowInstance();
  test::pressKeys("ctrl+comma");
  w = awaitPreferencesWindow(*app);
  ASSERT_TRUE(preferencesWindow()) << "Ctrl+, opens the window again";
  everyPictureDrawn("opened again");
}
