#include "UpdateWindowOnDesktop.h"

#include "BuildPaths.h"
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "TestKeys.h"
#include "XInput.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace skelby::test {

namespace {

// A window that a check shows comes after the program's start and an HTTPS
// exchange: on a machine busy with other desktops, tens of seconds.
constexpr std::chrono::seconds kWindowDeadline{60};

}  // namespace

bool isText(Pixel p) { return p.red < 110 && p.green < 110 && p.blue < 110; }

std::vector<int> textRows(const ScreenImage& image, const WindowInfo& w, int left, int right, int top, int bottom) {
  std::vector<int> rows;
  for (int y = top; y < bottom; ++y) {
    if (image.count(w.left + left, w.top + y, right - left, 1, &isText) > 0) rows.push_back(y);
  }
  return rows;
}

std::vector<std::pair<int, int>> lines(const std::vector<int>& rows) {
  std::vector<std::pair<int, int>> out;
  for (int row : rows) {
    if (!out.empty() && out.back().first + out.back().second >= row - 1) {
      out.back().second = row - out.back().first + 1;
    } else {
      out.push_back({row, 1});
    }
  }
  return out;
}

std::vector<std::pair<int, int>> textLines(const ScreenImage& image, const WindowInfo& w) {
  std::vector<std::pair<int, int>> rows;
  for (const auto& line : lines(textRows(image, w, 4, w.width - 4, 0, w.height))) {
    if (line.second >= 6) rows.push_back(line);
  }
  return rows;
}

void UpdateWindowOnDesktop::SetUp() {
  root_ = testRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(root_);
  authorityFile_ = authority_.writeCertificate(root_ / "test-ca.pem");
  makeBundle();
}

void UpdateWindowOnDesktop::makeBundle() {
  const std::filesystem::path built = std::filesystem::path(build::appExecutable).parent_path();
  bundle_ = root_ / "Skelby.app";
  std::filesystem::remove_all(bundle_);
  std::filesystem::create_directories(bundle_);
  std::filesystem::copy(built / "Resources", bundle_ / "Resources", std::filesystem::copy_options::recursive);
  // Linked where the build and the test's folder share a file system: tests
  // run side by side, and a copy each of the executable's debug information
  // would fill the disk. The program never writes to its own executable, and
  // a new link of the build replaces the file rather than writing into it.
  std::error_code notLinked;
  std::filesystem::create_hard_link(built / "Skelby", bundle_ / "Skelby", notLinked);
  if (notLinked) std::filesystem::copy_file(built / "Skelby", bundle_ / "Skelby");
  std::ofstream(bundle_ / "Resources" / "UpdateSigningKey.txt", std::ios::trunc)
      << update::test::feedKey().publicKeyHex() << "\n";
}

std::unique_ptr<launch::LaunchedSkelby> UpdateWindowOnDesktop::startWithFeed(const std::string& body,
                                                                           const launch::Environment& environment,
                                                                           HttpsTestServer::Delivery delivery,
                                                                           const std::vector<launch::Setting>& settings,
                                                                           const std::string& copy) {
  server_.serve(kFeedPath, {200, body, "Mon, 06 May 2024 10:00:00 GMT", delivery});
  launch::Environment all{{"SKELBY_TEST_TRUSTED_CERTIFICATES", authorityFile_.string()},
                          {"XDG_CACHE_HOME", (root_ / "caches").string()},
                          {"SKELBY_DEBUG_LOG", "1"}};
  // A variable the case gives takes the place of the prepared one.
  std::erase_if(all, [&](const auto& prepared) {
    return std::any_of(environment.begin(), environment.end(), [&](const auto& given) { return given.first == prepared.first; });
  });
  all.insert(all.end(), environment.begin(), environment.end());
  std::vector<launch::Setting> allSettings{{"updateFeedURL", "<string>" + server_.url(kFeedPath) + "</string>"},
                                           launch::integerSetting("showPrefsOnLaunch", 1)};
  allSettings.insert(allSettings.end(), settings.begin(), settings.end());
  return std::make_unique<launch::LaunchedSkelby>(bundle_ / "Skelby", root_ / copy, kTwoDisplayLayout, allSettings,
                                                  true, all);
}

bool UpdateWindowOnDesktop::launchCheckDone() const {
  return std::filesystem::exists(root_ / "caches" / "com.tarnwick.skelby" / "skelby1x.ysuf");
}

std::filesystem::path UpdateWindowOnDesktop::downloadFolder() const {
  return root_ / "caches" / "com.tarnwick.skelby" / "Updates";
}

std::optional<WindowInfo> UpdateWindowOnDesktop::updateWindow() {
  for (const WindowInfo& window : viewableWindowsOf("Skelby")) {
    if (window.name == kUpdateWindowName) return window;
  }
  return std::nullopt;
}

WindowInfo UpdateWindowOnDesktop::awaitWindow(const launch::LaunchedSkelby& app, int width, int height) {
  WindowInfo found;
  std::optional<WindowInfo> seen;
  EXPECT_TRUE(waitUntil([&] {
    seen = updateWindow();
    if (!seen || seen->width != width || seen->height != height) return false;
    found = *seen;
    return true;
  }, kWindowDeadline)) << "the update window at " << width << " x " << height << " ("
      << (seen ? std::to_string(seen->width) + " x " + std::to_string(seen->height) : std::string("not shown"))
      << ")\n"
      << app.errorOutput();
  return found;
}

bool UpdateWindowOnDesktop::says(const launch::LaunchedSkelby& app, const std::string& line) {
  return waitUntil([&] { return app.errorOutput().find("YsUpdateEngineV9 shows: " + line) != std::string::npos; });
}

bool UpdateWindowOnDesktop::checkShows(const launch::LaunchedSkelby& app, const std::string& line) {
  return waitUntil([&] { return app.errorOutput().find("YsUpdateEngineV9 shows: " + line) != std::string::npos; },
                   kWindowDeadline);
}

std::optional<WindowInfo> UpdateWindowOnDesktop::awaitMenuBelow(int x, int y) {
  std::optional<WindowInfo> menu;
  waitUntil([&] {
    for (const WindowInfo& window : viewableWindowsOf("Skelby")) {
      if (window.name == kUpdateWindowName || window.height <= 40 || window.height >= 400) continue;
      if (window.left <= x && window.left + window.width >= x && window.top > 0 && window.top >= y - 40 &&
          window.top <= y + 60) {
        menu = window;
        return true;
      }
    }
    return false;
  });
  return menu;
}

void UpdateWindowOnDesktop::chooseCheckForUpdates() { chooseApplicationMenuRow(1); }

void UpdateWindowOnDesktop::chooseApplicationMenuRow(std::size_t row) {
  // The launch's check may end before the menu bar is mapped: a click then
  // falls on the root window, and no menu opens.
  ASSERT_TRUE(waitUntil([] {
    for (const WindowInfo& window : viewableWindowsOf("Skelby")) {
      if (window.top == 0 && window.left <= 30 && window.left + window.width > 30 && window.height < 40) return true;
    }
    return false;
  }, kWindowDeadline)) << "the menu bar";
  clickAt(30, 10);
  const std::optional<WindowInfo> menu = awaitMenuBelow(30, 10);
  ASSERT_TRUE(menu) << "the application menu";
  // Its rows of text, top to bottom: About, Check for Updates...,
  // Preferences, Quit; the separators between them are lines a point or two
  // high.
  std::vector<std::pair<int, int>> rows;
  ASSERT_TRUE(waitUntil([&] {
    rows = textLines(grab(*menu), *menu);
    return rows.size() >= 4;
  }));
  clickAt(menu->left + menu->width / 2, menu->top + rows[row].first + rows[row].second / 2);
}

}  // namespace skelby::test
