// The launched program's update window against an HTTPS server of the
// test's own on 127.0.0.1, on the desktops users run, with real input: a
// signed feed that offers a release shows the window with its notes and
// pull-down at launch; Check for Updates... shows the window at once and
// says when nothing fits, or keeps a bad signature's failure standing; "l"
// opens the log.
#include "DisplayLayoutFixture.h"
#include "HttpsTestServer.h"
#include "IsolatedSettings.h"
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "ScreenGrab.h"
#include "TestKeys.h"
#include "XInput.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace skelby;
using test::Pixel;

namespace {

constexpr const char* kFeedPath = "/skelby/skelby1x.ysuf";
constexpr const char* kWindowName = "Skelby Updates";

// A feed for this program on any Linux machine of the test: a release built
// after or before the running build.
std::string feedWith(const char* buildDate) {
  return std::string(R"({"bundleIdentifier":"com.tarnwick.skelby","f":9,"items":[{"h":"pkg-9-0","v":"9.0",)") +
         R"("i":"# What's new\n* Faster start.\n* A smaller notch.\n* Fewer words.","t":3,"a":["x86_64","arm64"],)" +
         R"("d":"2024-05-10 09:00:00","b":")" + buildDate + R"(","m":"1.0"}]})";
}

std::string text(const update::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool isText(Pixel p) { return p.red < 110 && p.green < 110 && p.blue < 110; }

// The rows of `image` between top and bottom (window coordinates) holding
// text pixels between left and right.
std::vector<int> textRows(const test::ScreenImage& image, const test::WindowInfo& w, int left, int right, int top,
                          int bottom) {
  std::vector<int> rows;
  for (int y = top; y < bottom; ++y) {
    if (image.count(w.left + left, w.top + y, right - left, 1, &isText) > 0) rows.push_back(y);
  }
  return rows;
}

// Runs of consecutive rows: each line of text, top and height.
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

// The first column (window coordinates) right of the notes' edge holding text
// pixels in those rows.
int firstTextColumn(const test::ScreenImage& image, const test::WindowInfo& w, int top, int height) {
  for (int x = 30; x < w.width; ++x) {
    if (image.count(w.left + x, w.top + top, 1, height, &isText) > 0) return x;
  }
  return -1;
}

// The lines of text of a window that shows rows of captions (a menu),
// leaving out separators a point or two high.
std::vector<std::pair<int, int>> textLines(const test::ScreenImage& image, const test::WindowInfo& w) {
  std::vector<std::pair<int, int>> rows;
  for (const auto& line : lines(textRows(image, w, 4, w.width - 4, 0, w.height))) {
    if (line.second >= 6) rows.push_back(line);
  }
  return rows;
}

class update_window_on_desktop : public launch::LaunchTest {
 protected:
  void SetUp() override {
    root_ = test::testRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(root_);
    authorityFile_ = authority_.writeCertificate(root_ / "test-ca.pem");
    makeBundle();
  }

  // The built program in a bundle of the test's own, whose update signing key
  // is the test's.
  void makeBundle() {
    const std::filesystem::path built = std::filesystem::path(SKELBY_APP_EXECUTABLE).parent_path();
    bundle_ = root_ / "Skelby.app";
    std::filesystem::remove_all(bundle_);
    std::filesystem::create_directories(bundle_);
    std::filesystem::copy(built / "Resources", bundle_ / "Resources", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(built / "Skelby", bundle_ / "Skelby");
    std::ofstream(bundle_ / "Resources" / "UpdateSigningKey.txt", std::ios::trunc)
        << update::test::feedKey().publicKeyHex() << "\n";
  }

  std::unique_ptr<launch::LaunchedSkelby> startWithFeed(const std::string& body) {
    server_.serve(kFeedPath, {200, body, "Mon, 06 May 2024 10:00:00 GMT"});
    return std::make_unique<launch::LaunchedSkelby>(
        bundle_ / "Skelby", root_ / "app", test::kTwoDisplayLayout,
        std::vector<launch::Setting>{{"updateFeedURL", "<string>" + server_.url(kFeedPath) + "</string>"},
                                     launch::integerSetting("showPrefsOnLaunch", 1)},
        true,
        launch::Environment{{"SKELBY_TEST_TRUSTED_CERTIFICATES", authorityFile_.string()},
                            {"XDG_CACHE_HOME", (root_ / "caches").string()},
                            {"SKELBY_DEBUG_LOG", "1"}});
  }

  // The launch-time check has brought the feed into the program's cache.
  bool launchCheckDone() const {
    return std::filesystem::exists(root_ / "caches" / "com.tarnwick.skelby" / "skelby1x.ysuf");
  }

  static std::optional<test::WindowInfo> updateWindow() {
    for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
      if (window.name == kWindowName) return window;
    }
    return std::nullopt;
  }

  // Waits for the update window at that content size.
  test::WindowInfo awaitWindow(const launch::LaunchedSkelby& app, int width, int height) {
    test::WindowInfo found;
    EXPECT_TRUE(waitUntil([&] {
      const auto window = updateWindow();
      if (!window || window->width != width || window->height != height) return false;
      found = *window;
      return true;
    })) << "the update window at " << width << " x " << height << "\n"
        << app.errorOutput();
    return found;
  }

  // Waits until the program's diagnostics say what the window shows.
  bool says(const launch::LaunchedSkelby& app, const std::string& line) {
    return waitUntil([&] { return app.errorOutput().find("YsUpdateEngineV9 shows: " + line) != std::string::npos; });
  }

  // Check for Updates..., the second row of the application menu.
  void chooseCheckForUpdates() {
    test::clickAt(30, 10);
    test::WindowInfo menu;
    ASSERT_TRUE(waitUntil([&] {
      for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
        if (window.top > 0 && window.top < 40 && window.left < 60 && window.height > 40 && window.height < 400) {
          menu = window;
          return true;
        }
      }
      return false;
    })) << "the application menu";
    // Its rows of text, top to bottom: About, Check for Updates..., ...;
    // the separators between them are lines a point or two high.
    std::vector<std::pair<int, int>> rows;
    ASSERT_TRUE(waitUntil([&] {
      rows = textLines(test::grabScreen(menu.left, menu.top, menu.width, menu.height), menu);
      return rows.size() >= 3;
    }));
    test::clickAt(menu.left + menu.width / 2, menu.top + rows[1].first + rows[1].second / 2);
  }

  static test::ScreenImage grab(const test::WindowInfo& w) { return test::grabScreen(w.left, w.top, w.width, w.height); }

  std::filesystem::path root_, bundle_, authorityFile_;
  test::CertificateAuthority authority_{"Skelby Test Authority"};
  test::HttpsTestServer server_{authority_.issueForLoopback()};
};

}  // namespace

TEST_F(update_window_on_desktop, a_release_shows_its_title_notes_and_pull_down_at_launch) {
  auto app = startWithFeed(text(update::test::signedFeed(feedWith("2099-01-01 00:00:00"))));
  const test::WindowInfo w = awaitWindow(*app, 600, 500);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(says(*app, "9.0 is available for this Mac.")) << app->errorOutput();

  // The notes: a 22-point heading, then three list items, each indented
  // past its bullet and smaller than the heading.
  std::vector<std::pair<int, int>> notes;
  test::ScreenImage image = grab(w);
  EXPECT_TRUE(screenShows(
      [&](const test::ScreenImage& shot) {
        image = shot;
        notes = lines(textRows(shot, w, 30, 560, 90, 240));
        return notes.size() >= 4;
      },
      [&] { return grab(w); }))
      << "the notes' lines";
  keepForAPerson(image);
  ASSERT_GE(notes.size(), 4u);
  EXPECT_GE(notes[0].second, 14) << "the heading's letters stand taller";
  const int heading = firstTextColumn(image, w, notes[0].first, notes[0].second);
  const int bullet = firstTextColumn(image, w, notes[1].first, notes[1].second);
  EXPECT_GT(bullet, heading) << "the list is indented";
  for (std::size_t item = 1; item < 4; ++item) {
    EXPECT_LT(notes[item].second, notes[0].second) << "list item " << item;
    // The bullet, a gap, then the item's text from the tab stop on, right
    // of where the heading begins.
    const int top = notes[item].first, height = notes[item].second;
    EXPECT_EQ(firstTextColumn(image, w, top, height), bullet) << "bullet " << item;
    EXPECT_EQ(image.count(w.left + bullet + 6, w.top + top, 6, height, &isText), 0) << "gap " << item;
    EXPECT_GT(image.count(w.left + bullet + 12, w.top + top, 60, height, &isText), 0) << "text " << item;
  }
  // The pull-down's gear at the top right, and the application's title beside the icon.
  EXPECT_GT(image.count(w.left + 530, w.top + 23, 50, 26, &isText), 10) << "the options pull-down";
  EXPECT_GT(image.count(w.left + 80, w.top + 23, 300, 20, &isText), 20) << "the version title";
}

TEST_F(update_window_on_desktop, check_for_updates_without_a_fitting_release_says_so) {
  auto app = startWithFeed(text(update::test::signedFeed(feedWith("2001-01-01 00:00:00"))));
  ASSERT_TRUE(waitUntil([&] { return launchCheckDone(); })) << app->errorOutput();
  chooseCheckForUpdates();
  const test::WindowInfo w = awaitWindow(*app, 500, 200);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(says(*app, "No updates available at this time")) << app->errorOutput();
  // The centred title and the three buttons along the bottom.
  EXPECT_TRUE(screenShows(
      [&](const test::ScreenImage& image) {
        return image.count(w.left + 20, w.top + 20, 460, 32, &isText) > 30 &&
               image.count(w.left + 370, w.top + 160, 110, 20, &isText) > 10;
      },
      [&] { return grab(w); }));
}

TEST_F(update_window_on_desktop, a_tampered_feed_keeps_its_signature_error_and_l_shows_the_log) {
  update::Bytes signed_ = update::test::signedFeed(feedWith("2099-01-01 00:00:00"));
  std::string body = text(signed_);
  body[body.find("9.0")] = '8';  // the release's version, changed after signing
  auto app = startWithFeed(body);
  // The launch-time check refuses the feed without a word; the one asked for shows why.
  ASSERT_TRUE(says(*app, "Failed to validate update data")) << app->errorOutput();
  chooseCheckForUpdates();
  const test::WindowInfo w = awaitWindow(*app, 500, 200);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(waitUntil([&] {
    const std::string output = app->errorOutput();
    return output.find("YsUpdateEngineV9 shows: Failed to validate update data") !=
           output.rfind("YsUpdateEngineV9 shows: Failed to validate update data");
  })) << "the second check's failure\n" << app->errorOutput();
  const std::string output = app->errorOutput();
  EXPECT_TRUE(output.substr(output.rfind("YsUpdateEngineV9 shows: "))
                  .starts_with("YsUpdateEngineV9 shows: Failed to validate update data"))
      << "the failure is not replaced\n" << output;

  // "l" opens the log: the window grows to 500 and shows the entries in the
  // log's monospaced font.
  test::clickAt(w.left + 250, w.top + 140);
  test::pressKeys("l");
  const test::WindowInfo log = awaitWindow(*app, 500, 500);
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(screenShows(
      [&](const test::ScreenImage& image) { return lines(textRows(image, log, 30, 490, 50, 480)).size() >= 3; },
      [&] { return grab(log); }))
      << "the log's lines";
}
