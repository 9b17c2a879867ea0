#pragma once
// The launched program's preferences window as another program sees it, for
// the end-to-end tests that work through it: found among the program's
// windows, waited for until drawn, its tiles' places, clicks into it, and the
// settings the program stored, read as a user reads them.

#include "NotchOnScreen.h"
#include "XWindows.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skelby::launch {

inline constexpr const char* kPreferencesWindowName = "Skelby Preferences";

// The tiles' places in the window's content: three in the first row, two
// in the second, centred in the gallery (at 20, 41, 560 wide), 12 apart.
// Two displays: Current, 16", 14", 13", Custom.
struct TilePlace {
  int left, top;
};
inline constexpr TilePlace kTiles[] = {{48, 41}, {220, 41}, {392, 41}, {134, 183}, {306, 183}};
inline constexpr int kFourteenInchTile = 2, kCustomTile = 4;
inline constexpr int kTileWidth = 160, kTileHeight = 130;

// Where the shell's geometry puts the notch on the main display (1920 x 1200
// points, 600 x 375 mm, menu bar 24) centred on a span of `widthInMM`.
Expected notchCentredOn(double widthInMM);

// The preview's and the icons' black, as antialiased drawing leaves it.
inline bool isBlackish(test::Pixel p) { return p.red < 40 && p.green < 40 && p.blue < 40; }

class PreferencesWindowTest : public LaunchTest {
 protected:
  static std::optional<test::WindowInfo> preferencesWindow();
  // Waits for the window and its drawing: the notch preview across the top.
  test::WindowInfo awaitPreferencesWindow(const LaunchedSkelby& app);
  // Launches the program with `settings` (none keeps the store as it is) and
  // waits for the window and for the notch at `where`; `top` is the last
  // picture of the screen's top.
  std::unique_ptr<LaunchedSkelby> startWithWindowAndNotch(test::WindowInfo& w, test::ScreenImage& top,
                                                          const std::vector<Setting>& settings = {},
                                                          const Expected& where = kOnMain);

  static test::ScreenImage grab(const test::WindowInfo& w);
  // A tile's icon: its strokes (black, or white on the chosen tile) inside
  // the tile's image area.
  static int iconPixels(const test::ScreenImage& image, const test::WindowInfo& w, const TilePlace& t);
  // The launch check box's box, left of its words: the dark pixels of its
  // edges and its tick (none where the box is not drawn).
  static int launchBoxPixels(const test::ScreenImage& image, const test::WindowInfo& w);
  // The preview: black on either side of the title across the 200 points
  // at the top centre, its bottom corners rounded.
  static bool previewDrawn(const test::ScreenImage& image, const test::WindowInfo& w);
  // The options button as a user finds it: its picture, a dark shape about
  // as high as the title bar's controls, between the preview and the
  // switch. Answers the picture's centre in the window's content.
  struct ContentPoint {
    int x, y;
  };
  static std::optional<ContentPoint> optionsButtonPicture(const test::ScreenImage& image, const test::WindowInfo& w);
  // The options menu, open below its button.
  static std::optional<test::WindowInfo> optionsMenu(const test::WindowInfo& w);
  static void clickIn(const test::WindowInfo& w, int x, int y);
  static void clickTile(const test::WindowInfo& w, int index);
  // The setting as the defaults tool prints it; none when it is not stored.
  static std::optional<std::string> stored(const std::string& key);
  // Waits until the defaults tool prints `text` for the setting.
  bool storedBecomes(const std::string& key, const std::string& text);
};

}  // namespace skelby::launch
