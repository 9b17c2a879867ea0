#pragma once
// The launched program's update window for the end-to-end tests: the program
// in a bundle of the test's own (whose update signing key is the test's),
// started against an HTTPS server of the test's own on 127.0.0.1 that serves
// the feed; finding the window, its lines of text and the program's word on
// what the window shows.

#include "HttpsTestServer.h"
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "ScreenGrab.h"
#include "XWindows.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skelby::test {

inline constexpr const char* kFeedPath = "/skelby/skelby1x.ysuf";
inline constexpr const char* kUpdateWindowName = "Skelby Updates";

// Dark pixels: text and pictures drawn in the label colour.
bool isText(Pixel p);

// The rows of `image` between top and bottom (window coordinates) holding
// text pixels between left and right.
std::vector<int> textRows(const ScreenImage& image, const WindowInfo& w, int left, int right, int top, int bottom);
// Runs of consecutive rows: each line of text, top and height.
std::vector<std::pair<int, int>> lines(const std::vector<int>& rows);
// The lines of text of a window that shows rows of captions (a menu),
// leaving out separators a point or two high.
std::vector<std::pair<int, int>> textLines(const ScreenImage& image, const WindowInfo& w);

class UpdateWindowOnDesktop : public launch::LaunchTest {
 protected:
  void SetUp() override;

  // Serves the feed and starts the program with it, the test's authority
  // trusted and its caches in the test's folder; `environment` and
  // `settings` add to that (a variable given there replaces the prepared one).
  // Another running copy of the program takes a folder of its own for its
  // settings and output (`copy`), and shares the caches.
  std::unique_ptr<launch::LaunchedSkelby> startWithFeed(
      const std::string& body, const launch::Environment& environment = {},
      HttpsTestServer::Delivery delivery = HttpsTestServer::Delivery::Whole,
      const std::vector<launch::Setting>& settings = {}, const std::string& copy = "app");

  // The launch-time check has brought the feed into the program's cache.
  bool launchCheckDone() const;
  // The program's download folder for packages.
  std::filesystem::path downloadFolder() const;

  static std::optional<WindowInfo> updateWindow();
  // Waits for the update window at that content size.
  WindowInfo awaitWindow(const launch::LaunchedSkelby& app, int width, int height);
  // Waits until the program's diagnostics say what the window shows.
  bool says(const launch::LaunchedSkelby& app, const std::string& line);
  // The same for what a launch-time check shows, which takes up to a minute
  // on a busy machine.
  bool checkShows(const launch::LaunchedSkelby& app, const std::string& line);
  // Waits for a menu of the program that opens below the point (x, y) and
  // answers it.
  std::optional<WindowInfo> awaitMenuBelow(int x, int y);
  // Check for Updates..., the second row of the application menu.
  void chooseCheckForUpdates();
  // The row of the application menu (0 About, 1 Check for Updates..., 2
  // Preferences), chosen with a click.
  void chooseApplicationMenuRow(std::size_t row);

  static ScreenImage grab(const WindowInfo& w) { return grabScreen(w.left, w.top, w.width, w.height); }

  std::filesystem::path root_, bundle_, authorityFile_;
  CertificateAuthority authority_{"Skelby Test Authority"};
  HttpsTestServer server_{authority_.issueForLoopback()};

 private:
  void makeBundle();
};

}  // namespace skelby::test
