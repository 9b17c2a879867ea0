// "Download this update..." onto a file the user already has, in the
// launched program: the save panel's question to replace it answered with
// Replace, then the download cancelled halfway, leaves that file as it was.
// A program killed during such a download leaves its partial package beside
// the chosen file: the next launch clears it, and a copy of the program
// launched while the download runs leaves it to that download.
#include "UpdateDownloadOnDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <chrono>

#include <optional>
#include <string>
#include <vector>

using namespace skelby;
using namespace skelby::test;

namespace {

class update_download_chosen_file : public UpdateDownloadOnDesktop {
 protected:
  // A window of the program with that name that none of `known` is.
  static std::optional<WindowInfo> newWindow(const std::string& name, const std::vector<WindowInfo>& known = {}) {
    for (const WindowInfo& window : viewableWindowsOf("Skelby")) {
      if (window.name == name &&
          std::none_of(known.begin(), known.end(), [&](const WindowInfo& k) { return k.id == window.id; })) {
        return window;
      }
    }
    return std::nullopt;
  }

  // Gives the window the keyboard with a click on its top middle (no
  // control lies there) and presses Return.
  static void pressReturnIn(const WindowInfo& window) {
    clickAt(window.left + window.width / 2, window.top + 8);
    pressKeys("Return");
  }

  // The hidden folders beside the chosen file that a transfer writes into.
  static std::vector<fs::path> partialFolders(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
      if (entry.path().filename().string().starts_with("." + kBuiltPackage.filename().string() + ".saving-")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }
};

}  // namespace

TEST_F(update_download_chosen_file, cancel_after_replace_leaves_the_users_file_as_it_was) {
  const fs::path saved = root_ / "Saved";
  const fs::path usersFile = writeFile(saved / kBuiltPackage.filename(), "the user's file");
  const std::string package = contentOf(kBuiltPackage);
  server_.serve(kPackagePath, {200, package, std::nullopt, Delivery::HoldHalfway});
  // The save panel opens in the folder of the user's file, with the
  // package's name: the name of that file.
  auto app = startWithFeed(feedOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage)),
                           {{"XDG_DATA_HOME", (root_ / "data").string()}, {"XDG_CONFIG_HOME", (root_ / "config").string()}},
                           Delivery::Whole, {{"NSDefaultOpenDirectory", "<string>" + saved.string() + "</string>"}});
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  chooseOptionsRow(w, 3);
  ASSERT_FALSE(HasFailure());
  // The save panel offers the package's name; Return chooses it.
  std::optional<WindowInfo> panel, question;
  ASSERT_TRUE(waitUntil([&] { return (panel = newWindow("Save")).has_value(); })) << app->errorOutput();
  const std::vector<WindowInfo> beforeQuestion = viewableWindowsOf("Skelby");
  pressReturnIn(*panel);
  // Its question whether to replace the file, under the program's name:
  // Replace is the default button.
  ASSERT_TRUE(waitUntil([&] { return (question = newWindow("Skelby", beforeQuestion)).has_value(); }))
      << app->errorOutput();
  pressReturnIn(*question);

  ASSERT_TRUE(says(*app, "Downloading version \"9.0\"...")) << app->errorOutput();
  const WindowInfo shortened = awaitDownloadLayout(*app);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(waitUntil([&] { return server_.isHolding(); }));
  // Compared whole: a failure names the moment, not the bytes of a package.
  EXPECT_TRUE(contentOf(usersFile) == "the user's file") << "while the package arrives";
  clickAt(shortened.left + kButtonX, shortened.top + kButtonY);
  awaitWindow(*app, shortened.width, 400);
  EXPECT_TRUE(contentOf(usersFile) == "the user's file") << "after the cancel";
  EXPECT_TRUE(waitUntil([&] {
    return std::distance(fs::directory_iterator(saved), fs::directory_iterator()) == 1;
  })) << "nothing of the transfer is left beside it";
  EXPECT_TRUE(app->running());
  server_.releaseHeld();
}

TEST_F(update_download_chosen_file, a_download_killed_halfway_is_cleared_at_the_next_launch_not_before) {
  const fs::path saved = root_ / "Saved";
  fs::create_directories(saved);
  const std::string package = contentOf(kBuiltPackage);
  server_.serve(kPackagePath, {200, package, std::nullopt, Delivery::HoldHalfway});
  const std::string feed = feedOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage));
  const launch::Environment environment{{"XDG_DATA_HOME", (root_ / "data").string()},
                                        {"XDG_CONFIG_HOME", (root_ / "config").string()}};
  const std::vector<launch::Setting> openIn{{"NSDefaultOpenDirectory", "<string>" + saved.string() + "</string>"}};
  auto killed = startWithFeed(feed, environment, Delivery::Whole, openIn);
  const WindowInfo w = awaitRelease(*killed);
  ASSERT_FALSE(HasFailure());
  chooseOptionsRow(w, 3);
  ASSERT_FALSE(HasFailure());
  std::optional<WindowInfo> panel;
  ASSERT_TRUE(waitUntil([&] { return (panel = newWindow("Save")).has_value(); })) << killed->errorOutput();
  pressReturnIn(*panel);
  ASSERT_TRUE(says(*killed, "Downloading version \"9.0\"...")) << killed->errorOutput();
  // The package is arriving in a hidden folder beside the chosen file.
  const auto arriving = [&] {
    const std::vector<fs::path> folders = partialFolders(saved);
    std::error_code ignored;
    const auto size = folders.size() == 1 ? fs::file_size(folders.front() / kBuiltPackage.filename(), ignored) : 0;
    return server_.isHolding() && !ignored && size > 0;
  };
  ASSERT_TRUE(waitUntil(arriving)) << killed->errorOutput();
  const fs::path partial = partialFolders(saved).front();

  // Another copy launched meanwhile finds the download running: it leaves it be.
  auto meanwhile = startWithFeed(feed, environment, Delivery::Whole, openIn, "meanwhile");
  ASSERT_TRUE(checkShows(*meanwhile, "9.0 is available for this Mac.")) << meanwhile->errorOutput();
  EXPECT_TRUE(fs::exists(partial)) << "the running download's folder";
  EXPECT_TRUE(server_.isHolding());

  killed->signal(SIGKILL);
  killed->waitForExit(std::chrono::seconds(10));
  EXPECT_TRUE(fs::exists(partial)) << "a killed program cleans up nothing";
  // The next launch clears it before its check, while the other copy still runs.
  auto next = startWithFeed(feed, environment, Delivery::Whole, openIn, "next");
  ASSERT_TRUE(checkShows(*next, "9.0 is available for this Mac.")) << next->errorOutput();
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_TRUE(fs::is_empty(saved));
  EXPECT_TRUE(meanwhile->running());
  EXPECT_TRUE(next->running());
  server_.releaseHeld();
}
