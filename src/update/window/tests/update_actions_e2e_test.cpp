// The launched program's update window offered the build's own package, with
// real input, on the desktops users run: the options pull-down's menu shows
// its rows and nothing else, and is gone before the dialog a row opens comes up; "Download this update..." offers
// the package's name in its Save panel, which Return accepts; Check for
// Updates... during a download brings the window forward and starts nothing
// over the download; and Update says so when the desktop's opener cannot
// start at all.
#include "CaseDesktops.h"
#include "UpdateDownloadOnDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace skelby;
using namespace skelby::test;

namespace {

// The rows of the options pull-down, counted from its last (Preferences,
// Ignore 9.0, Download this update..., Update Now).
enum class OptionsRow { preferences = 1, ignore = 2, download = 3, updateNow = 4 };

// How often a line of the program's diagnostics came.
std::size_t timesSaid(const launch::LaunchedSkelby& app, const std::string& line) {
  const std::string output = app.errorOutput();
  std::size_t count = 0;
  for (std::size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) ++count;
  return count;
}

class update_actions_on_desktop : public UpdateDownloadOnDesktop {
 protected:
  // Opens the pull-down and chooses the row; answers the menu's window.
  WindowInfo chooseOptionsRow(const WindowInfo& w, OptionsRow chosen) {
    clickAt(w.left + kGearX, w.top + kGearY);
    const std::optional<WindowInfo> menu = awaitMenuBelow(w.left + kGearX, w.top + kGearY);
    EXPECT_TRUE(menu) << "the options pull-down's menu";
    if (!menu) return {};
    // The same rows in two pictures in a row: the menu is drawn whole.
    std::vector<std::pair<int, int>> rows, before;
    EXPECT_TRUE(waitUntil([&] {
      before = std::exchange(rows, textLines(grab(*menu), *menu));
      return rows.size() >= 4 && rows == before;
    }));
    if (rows.size() < 4) return *menu;
    const auto row = rows[rows.size() - static_cast<std::size_t>(chosen)];
    clickAt(menu->left + menu->width / 2, menu->top + row.first + row.second / 2);
    return *menu;
  }

  // The program's dialog named `name` once it is shown (the menu bar, a
  // strip across the top, carries the application's name too).
  static std::optional<WindowInfo> awaitWindowNamed(const std::string& name) {
    std::optional<WindowInfo> found;
    waitUntil([&] {
      for (const WindowInfo& window : viewableWindowsOf("Skelby")) {
        if (window.name == name && window.width >= 200 && window.height >= 80) found = window;
      }
      return found.has_value();
    }, std::chrono::seconds(60));
    return found;
  }

  static bool viewable(unsigned long id) {
    const std::vector<WindowInfo> windows = viewableWindowsOf("Skelby");
    return std::any_of(windows.begin(), windows.end(), [&](const WindowInfo& window) { return window.id == id; });
  }
};

}  // namespace

// The gear's pull-down opens below it with its four rows and nothing else:
// no black band above them over the gear's lower edge, no blank row for the
// face that the open menu never shows.
TEST_F(update_actions_on_desktop, the_pull_downs_menu_shows_its_rows_only) {
  const std::string package = contentOf(kBuiltPackage);
  auto app = startOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage));
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  clickAt(w.left + kGearX, w.top + kGearY);
  const std::optional<WindowInfo> menu = awaitMenuBelow(w.left + kGearX, w.top + kGearY);
  ASSERT_TRUE(menu) << "the options pull-down's menu";
  // The same picture twice in a row: the menu is drawn whole.
  std::optional<ScreenImage> picture, before;
  std::vector<std::pair<int, int>> rows, rowsBefore;
  ASSERT_TRUE(waitUntil([&] {
    picture = grab(*menu);
    rowsBefore = std::exchange(rows, textLines(*picture, *menu));
    return rows.size() >= 4 && rows == rowsBefore;
  })) << rows.size() << " lines of text";
  // Black text lines of a band count as a line of text too.
  EXPECT_EQ(rows.size(), 4u) << "Update Now, Download this update..., Ignore 9.0, Preferences";
  EXPECT_LT(rows.front().first, 22) << "the first row's caption lies at the menu's top";
  int run = 0, longest = 0;
  for (int y = 0; y < menu->height; ++y) {
    const int inner = menu->width - 4;
    run = picture->count(menu->left + 2, menu->top + y, inner, 1, &isBlack) * 10 >= inner * 9 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LE(longest, 1) << "rows of black across the menu (its edge is one)";
  pressKeys("Escape");
  EXPECT_TRUE(waitUntil([&] { return !viewable(menu->id); })) << "Escape closes the menu";
  EXPECT_TRUE(app->running());
}

// The question a row asks comes up with the menu gone, not under it.
TEST_F(update_actions_on_desktop, the_pull_downs_menu_is_gone_before_the_question_its_row_asks) {
  const std::string package = contentOf(kBuiltPackage);
  auto app = startOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage));
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  const WindowInfo menu = chooseOptionsRow(w, OptionsRow::ignore);
  ASSERT_FALSE(HasFailure());
  // The alert is titled with the application's name.
  const std::optional<WindowInfo> question = awaitWindowNamed("Skelby");
  ASSERT_TRUE(question) << "the question whether to ignore the release\n" << app->errorOutput();
  EXPECT_FALSE(viewable(menu.id)) << "the menu is gone while the question is up";
  pressKeys("Escape");
  EXPECT_TRUE(waitUntil([&] { return !viewable(question->id); })) << "Cancel ends the question";
  EXPECT_TRUE(app->running());
}

// The Save panel names the package, and Return accepts the name: the
// package downloads into the panel's folder under it.
TEST_F(update_actions_on_desktop, download_this_update_offers_the_packages_name_ready_to_accept) {
  const std::string package = contentOf(kBuiltPackage);
  server_.serve(kPackagePath, {200, package});
  const fs::path saved = root_ / "saved";
  fs::create_directories(saved);
  auto app = startWithFeed(feedOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage)), {},
                           HttpsTestServer::Delivery::Whole, {{"NSDefaultOpenDirectory", "<string>" + saved.string() + "</string>"}});
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  const WindowInfo menu = chooseOptionsRow(w, OptionsRow::download);
  ASSERT_FALSE(HasFailure());
  const std::optional<WindowInfo> panel = awaitWindowNamed("Save");
  ASSERT_TRUE(panel) << "the Save panel\n" << app->errorOutput();
  EXPECT_FALSE(viewable(menu.id)) << "the menu is gone while the panel is up";
  pressKeys("Return");
  ASSERT_TRUE(says(*app, "Downloaded version 9.0")) << app->errorOutput();
  const fs::path downloaded = saved / kBuiltPackage.filename();
  ASSERT_TRUE(fs::exists(downloaded)) << "the package under its own name in the panel's folder";
  EXPECT_EQ(contentOf(downloaded), package);
}

// Check for Updates... while the package downloads brings the window in
// front of another program's and leaves the download going: no check runs
// over it (which showed the release's notes again and grew the window back).
TEST_F(update_actions_on_desktop, check_for_updates_during_a_download_brings_the_window_forward_and_starts_nothing) {
  const std::string package = contentOf(kBuiltPackage);
  server_.serve(kPackagePath, {200, package, std::nullopt, Delivery::HoldHalfway});
  auto app = startOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage));
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  chooseOptionsRow(w, OptionsRow::updateNow);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(waitUntil([&] { return server_.isHolding(); })) << app->errorOutput();
  const WindowInfo downloading = awaitDownloadLayout(*app);
  ASSERT_FALSE(HasFailure());

  OtherProgramWindow other(downloading.left - 20, downloading.top - 20, downloading.width + 40,
                           downloading.height + 40, 0x3366aa);
  ASSERT_TRUE(other.awaitViewable());
  other.activate();
  ASSERT_TRUE(waitUntil([&] { return other.focused(); })) << "the other program's window takes the keyboard";

  chooseCheckForUpdates();
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(waitUntil([&] { return focusedWindow() == downloading.id; })) << "the update window comes forward";
  EXPECT_EQ(timesSaid(*app, "YsUpdateEngineV9 shows: 9.0 is available for this Mac."), 1u)
      << "no check ran over the download\n" << app->errorOutput();
  const std::optional<WindowInfo> now = updateWindow();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->height, downloading.height) << "the window keeps its download layout";

  // The download goes on to its end in the same window.
  server_.releaseHeld();
  EXPECT_TRUE(says(*app, "Downloaded version 9.0")) << app->errorOutput();
  EXPECT_TRUE(app->running());
}

SKELBY_CASE_DESKTOPS(update_actions_on_desktop, update_says_when_the_desktops_opener_cannot_start, test::kOnTheBareServer,
                     "the error box says the same on every desktop");

// A desktop without its opener: the package is refused with the reason that
// the opener could not be started, not that it took too long.
TEST_F(update_actions_on_desktop, update_says_when_the_desktops_opener_cannot_start) {
  const std::string package = contentOf(kBuiltPackage);
  server_.serve(kPackagePath, {200, package});
  // Every program the program may start, but the desktop's opener.
  const fs::path bin = root_ / "bin-without-gio";
  fs::create_directories(bin);
  for (const fs::path folder : {"/usr/bin", "/bin"}) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
      const fs::path link = bin / entry.path().filename();
      if (entry.path().filename() != "gio" && !fs::exists(link, ignored)) fs::create_symlink(entry.path(), link, ignored);
    }
  }
  auto app = startWithFeed(feedOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage)),
                           {{"XDG_DATA_HOME", (root_ / "data").string()},
                            {"XDG_CONFIG_HOME", (root_ / "config").string()},
                            {"PATH", bin.string()}});
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  chooseOptionsRow(w, OptionsRow::updateNow);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(says(*app, "Downloaded version 9.0")) << app->errorOutput();
  const WindowInfo downloaded = updateWindow().value_or(w);
  clickAt(downloaded.left + kButtonX, downloaded.top + kButtonY);
  EXPECT_TRUE(waitUntil([&] {
    return app->errorOutput().find("Unable to launch the update file") != std::string::npos &&
           app->errorOutput().find("gio could not be started: No such file or directory") != std::string::npos;
  })) << app->errorOutput();
  EXPECT_EQ(app->errorOutput().find("within 15 seconds"), std::string::npos) << app->errorOutput();
  EXPECT_FALSE(fs::exists(handedOver()));
  EXPECT_TRUE(app->running());
}
