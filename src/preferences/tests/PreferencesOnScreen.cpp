#include "PreferencesOnScreen.h"

#include "IsolatedSettings.h"
#include "XInput.h"

namespace skelby::launch {

std::optional<test::WindowInfo> PreferencesWindowTest::preferencesWindow() {
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    if (window.name == kPreferencesWindowName) return window;
  }
  return std::nullopt;
}

test::WindowInfo PreferencesWindowTest::awaitPreferencesWindow(const LaunchedSkelby& app) {
  test::WindowInfo found;
  EXPECT_TRUE(waitUntil([&] {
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

bool PreferencesWindowTest::previewDrawn(const test::ScreenImage& image, const test::WindowInfo& w) {
  const int left = w.left + (w.width - 200) / 2;
  return image.count(left + 20, w.top + 2, 20, 20, &isBlackish) == 400 &&
         image.count(left + 160, w.top + 2, 20, 20, &isBlackish) == 400 && !isBlackish(image.at(left, w.top + 28));
}

void PreferencesWindowTest::clickIn(const test::WindowInfo& w, int x, int y) { test::clickAt(w.left + x, w.top + y); }

void PreferencesWindowTest::clickTile(const test::WindowInfo& w, int index) {
  clickIn(w, kTiles[index].left + kTileWidth / 2, kTiles[index].top + kTileHeight / 2);
}

std::optional<std::string> PreferencesWindowTest::stored(const std::string& key) {
  return runDefaultsTool(test::testRoot() / "app", {"read", kSettingsDomain, key});
}

bool PreferencesWindowTest::storedBecomes(const std::string& key, const std::string& text) {
  return waitUntil([&] {
    const auto value = stored(key);
    return value && value->find(text) != std::string::npos;
  });
}

}  // namespace skelby::launch
