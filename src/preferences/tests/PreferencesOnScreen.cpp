/*
 * Test helpers that look at the launched program from outside. They find its windows by owner and
 * title, grab screen pictures of them, count pixels of a colour class in fixed rectangles of the
 * window's content, click at content points, and read stored settings through the defaults tool.
 * The fixed coordinates follow the window's layout: the tile's image area, the launch box, and the
 * 200-point preview at the top centre. startWithWindowAndNotch waits for the window with its
 * preview, then for the notch, before a test measures anything.
 */
#include "PreferencesOnScreen.h"

#include "IsolatedSettings.h"
#include "NotchGeometry.h"
#include "XInput.h"

#include <algorithm>

namespace skelby::launch {

Expected notchCentredOn(double widthInMM) {
  shell::NotchGeometryInputs in;
  // Both ratios are 3.2 points per millimetre (1920 / 600 and 1200 / 375), so the two sets of
  // inputs agree.
  in.ratio = in.systemRatio = {1920 / 600.0, 1200 / 375.0};
  in.menubarHeight = 24;
  in.frame = {0, 0, 1920, 1200};
  in.screenWidthInMM = widthInMM;
  const base::IntRect r = shell::computeNotchGeometry(in).window;
  return {r.x(), r.y(), r.width(), r.height()};
}

std::optional<test::WindowInfo> PreferencesWindowTest::preferencesWindow() {
  // The first viewable window of the program whose title matches is answered; no match gives none.
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    if (window.name == kPreferencesWindowName) return window;
  }
  return std::nullopt;
}

test::WindowInfo PreferencesWindowTest::awaitPreferencesWindow(const LaunchedSkelby& app) {
  test::WindowInfo found;
  // Retried while the program runs. Each try grabs a new picture and keeps it for a person to
  // inspect, so a failure leaves the last one seen.
  EXPECT_TRUE(whileTheProgramWorks(app, [&] {
    const auto window = preferencesWindow();
    if (!window) return false;
    found = *window;
    const test::ScreenImage image = grab(found);
    keepForAPerson(image);
    return previewDrawn(image, found);
  })) << "the preferences window with its notch preview\n"
      << app.errorOutput();
  return found;
}

std::unique_ptr<LaunchedSkelby> PreferencesWindowTest::startWithWindowAndNotch(test::WindowInfo& w,
                                                                              test::ScreenImage& top,
                                                                              const std::vector<Setting>& settings,
                                                                              const Expected& where) {
  auto app = start(settings);
  w = awaitPreferencesWindow(*app);
  EXPECT_TRUE(notchAppears(*app, where, top)) << app->errorOutput();
  return app;
}

test::ScreenImage PreferencesWindowTest::grab(const test::WindowInfo& w) {
  return test::grabScreen(w.left, w.top, w.width, w.height);
}

namespace {

// A stroke is near black, or near white with each channel above 240, as on the chosen tile.
bool isStroke(test::Pixel p) { return isBlackish(p) || (p.red > 240 && p.green > 240 && p.blue > 240); }
// A looser bound than isBlackish's 40, so that grey antialiased edges also count.
bool isDark(test::Pixel p) { return p.red < 110 && p.green < 110 && p.blue < 110; }

}  // namespace

int PreferencesWindowTest::iconPixels(const test::ScreenImage& image, const test::WindowInfo& w, const TilePlace& t) {
  // The offsets 16, 5 and the size 128 x 80 are the tile's image well within the tile.
  return image.count(w.left + t.left + 16, w.top + t.top + 5, 128, 80, &isStroke);
}

int PreferencesWindowTest::launchBoxPixels(const test::ScreenImage& image, const test::WindowInfo& w) {
  // The check box lies at 20, 330 in the content, 20 high; its box is the
  // first 16 points, its words start right of them.
  return image.count(w.left + 20, w.top + 330, 16, 20, &isDark);
}

bool PreferencesWindowTest::previewDrawn(const test::ScreenImage& image, const test::WindowInfo& w) {
  // For a 600-wide window the preview starts 200 in. Two fully black 20 x 20 squares, 400 pixels
  // each, must lie on either side of the title, and the pixel at the left edge 28 down must not be
  // black, as the rounded bottom corner leaves it.
  const int left = w.left + (w.width - 200) / 2;
  return image.count(left + 20, w.top + 2, 20, 20, &isBlackish) == 400 &&
         image.count(left + 160, w.top + 2, 20, 20, &isBlackish) == 400 && !isBlackish(image.at(left, w.top + 28));
}

std::optional<PreferencesWindowTest::ContentPoint> PreferencesWindowTest::optionsButtonPicture(
    const test::ScreenImage& image, const test::WindowInfo& w) {
  // Right of the 200 points of the preview, left of the switch.
  constexpr int kLeft = 410, kRight = 548, kBottom = 30;
  // The bounds start inverted, so the first dark pixel sets all four of them.
  int minX = kRight, maxX = -1, minY = kBottom, maxY = -1, inked = 0;
  for (int y = 0; y < kBottom; ++y) {
    for (int x = kLeft; x < kRight; ++x) {
      const test::Pixel p = image.at(w.left + x, w.top + y);
      if (p.red > 110 || p.green > 110 || p.blue > 110) continue;
      ++inked;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  const int width = maxX - minX + 1, height = maxY - minY + 1;
  // At least 40 dark pixels, in a box 10 to 24 points on each side, around the gear's 18 x 18.
  // Smaller specks and larger shapes are rejected.
  if (inked < 40 || width < 10 || width > 24 || height < 10 || height > 24) return std::nullopt;
  return ContentPoint{(minX + maxX) / 2, (minY + maxY) / 2};
}

std::optional<test::WindowInfo> PreferencesWindowTest::optionsMenu(const test::WindowInfo& w) {
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    // The menu is the window that opens within 60 points below the top, right of 400, and between
    // 60 and 200 high.
    if (window.top > w.top && window.top < w.top + 60 && window.left > w.left + 400 && window.height > 60 &&
        window.height < 200) {
      return window;
    }
  }
  return std::nullopt;
}

void PreferencesWindowTest::clickIn(const test::WindowInfo& w, int x, int y) { test::clickAt(w.left + x, w.top + y); }

void PreferencesWindowTest::clickTile(const test::WindowInfo& w, int index) {
  // Clicks the tile's centre: tile 2 gives 392 + 80 = 472 and 41 + 65 = 106.
  clickIn(w, kTiles[index].left + kTileWidth / 2, kTiles[index].top + kTileHeight / 2);
}

std::optional<std::string> PreferencesWindowTest::stored(const std::string& key) {
  // No value is answered when the defaults tool prints nothing for the key.
  return runDefaultsTool(test::testRoot() / "app", {"read", kSettingsDomain, key});
}

bool PreferencesWindowTest::storedBecomes(const std::string& key, const std::string& text) {
  return waitUntil([&] {
    const auto value = stored(key);
    // True as soon as the printed value contains `text` anywhere.
    return value && value->find(text) != std::string::npos;
  });
}

}  // namespace skelby::launch
