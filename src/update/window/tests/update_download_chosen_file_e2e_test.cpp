// "Download this update..." onto a file the user already has, in the
// launched program: the save panel's question to replace it answered with
// Replace, then the download cancelled halfway, leaves that file as it was.
// A program killed during such a download leaves its partial package beside
// the chosen file: the next launch clears it, and a copy of the program
// launched while the download runs leaves it to that download. What the
// record of a download names is cleared only when it holds what a download
// leaves, and nothing in the record's places holds up a launch or a download.
#include "UpdateDownloadOnDesktop.h"
#include "update/install/DownloadRecord.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <memory>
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

  // How often the program's diagnostics hold `text`.
  static std::size_t timesSaid(const launch::LaunchedSkelby& app, const std::string& text) {
    const std::string output = app.errorOutput();
    std::size_t count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++count;
    return count;
  }

  // The program's download folder, made as the program makes it.
  fs::path privateDownloadFolder() const {
    fs::create_directories(downloadFolder());
    fs::permissions(downloadFolder(), fs::perms::owner_all, fs::perm_options::replace);
    return downloadFolder();
  }

  // The program offered the build's package, served whole, its Save panel opening in `saved`.
  std::unique_ptr<launch::LaunchedSkelby> startServingThePackage(const fs::path& saved) {
    const std::string package = contentOf(kBuiltPackage);
    server_.serve(kPackagePath, {200, package});
    return startWithFeed(feedOffering(server_.url(kPackagePath), package.size(), fingerprintOf(kBuiltPackage)),
                         {{"XDG_DATA_HOME", (root_ / "data").string()}, {"XDG_CONFIG_HOME", (root_ / "config").string()}},
                         Delivery::Whole, {{"NSDefaultOpenDirectory", "<string>" + saved.string() + "</string>"}});
  }

  // "Download this update..." into the Save panel's folder, under the package's name.
  void downloadThisUpdate(const launch::LaunchedSkelby& app, const WindowInfo& w) {
    chooseOptionsRow(w, 3);
    ASSERT_FALSE(HasFailure());
    std::optional<WindowInfo> panel;
    ASSERT_TRUE(waitUntil([&] { return (panel = newWindow("Save")).has_value(); })) << app.errorOutput();
    pressReturnIn(*panel);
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

// A pipe where the download keeps its record, or where a writer of the record
// could write it aside, is never opened: the launch goes on past it with one
// line about it, a download still runs and arrives, and the program serves
// the desktop's SIGTERM itself.
TEST_F(update_download_chosen_file, pipes_in_the_records_places_hold_up_neither_the_launch_nor_a_download) {
  const fs::path saved = root_ / "Saved";
  fs::create_directories(saved);
  const fs::path record = privateDownloadFolder() / update::kDownloadRecordName;
  for (const std::string& name : {record.string(), record.string() + ".new", record.string() + "XXXXXX"}) {
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0) << name;
  }
  const std::string package = contentOf(kBuiltPackage);
  auto app = startServingThePackage(saved);
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(timesSaid(*app, "\"" + record.string() + "\" is not a record of a download: not a file."), 1u)
      << app->errorOutput();

  downloadThisUpdate(*app, w);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(says(*app, "Downloaded version 9.0")) << app->errorOutput();
  EXPECT_TRUE(contentOf(saved / kBuiltPackage.filename()) == package) << "the package, whole";
  EXPECT_TRUE(partialFolders(saved).empty());
  EXPECT_FALSE(fs::exists(record)) << "the download's own record took the pipe's place, and went with the download";
  EXPECT_EQ(app->terminate(std::chrono::seconds(20)), 0) << "served by the program, not its watchdog\n"
                                                         << app->errorOutput();
}

// A record whose folder now holds something of the user's, under the name a
// download gives its folder: the launch leaves the folder as it is and says
// so once, and so does a download beside it.
TEST_F(update_download_chosen_file, a_folder_of_the_users_own_under_the_leftovers_name_keeps_its_file) {
  const fs::path saved = root_ / "Saved";
  const fs::path chosen = saved / kBuiltPackage.filename();
  const fs::path usersFolder = saved / ("." + chosen.filename().string() + ".saving-Mine00");
  writeFile(usersFolder / "plans.txt", "the user's plans");
  {
    base::Result<update::DownloadLock> killed = update::DownloadLock::take(privateDownloadFolder(), "Skelby");
    ASSERT_TRUE(killed.ok()) << killed.error().text();
    ASSERT_TRUE(update::rememberDownload(*killed, {chosen, usersFolder}).ok());
  }
  const std::string package = contentOf(kBuiltPackage);
  auto app = startServingThePackage(saved);
  const WindowInfo w = awaitRelease(*app);
  ASSERT_FALSE(HasFailure());
  const std::string left =
      "\"" + usersFolder.string() + "\" is left as it is: it holds \"plans.txt\", which no download leaves.";
  EXPECT_EQ(timesSaid(*app, "checkAtLaunch The folder " + left), 1u) << app->errorOutput();
  EXPECT_TRUE(contentOf(usersFolder / "plans.txt") == "the user's plans");
  EXPECT_FALSE(fs::exists(downloadFolder() / update::kDownloadRecordName)) << "told once: the record goes";

  // A download beside it clears what transfers left there, and leaves this one.
  downloadThisUpdate(*app, w);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(says(*app, "Downloaded version 9.0")) << app->errorOutput();
  EXPECT_TRUE(contentOf(chosen) == package);
  EXPECT_TRUE(contentOf(usersFolder / "plans.txt") == "the user's plans");
  EXPECT_EQ(partialFolders(saved), std::vector<fs::path>{usersFolder});
}
