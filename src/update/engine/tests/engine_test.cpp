/*
 * Tests YsUpdateEngineV9's launch-time and on-demand checks in an EngineWorld built from fake
 * parts: in-memory files, a FakeNetwork that records each socket it opens, settings, a window
 * factory that records every CheckWindow call, an announcement bus and logs. Each test prepares
 * the settings, calls checkAtLaunch, checkNow or a window's run, and then inspects three things:
 * the windows made and their recorded calls, the engine's log, and what the settings hold
 * afterwards. The last test uses real file storage and download locks instead. It shows that a
 * lock held by another running copy stops the launch from clearing what a killed download left.
 */
#include "EngineTestSupport.h"
#include "FakeNetwork.h"
#include "IsolatedSettings.h"
#include "base/FileURL.h"
#include "update/engine/KitFileStorage.h"
#include "update/install/DownloadRecord.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

using namespace update;
using namespace std::chrono;
using update::test::CheckWindow;
using update::test::EngineWorld;
using update::test::FakeNetwork;
using update::test::MemoryFiles;
using update::test::messagesOf;

namespace {

using Lines = std::vector<std::string>;

StoredNumber integer(double value) { return {value, StoredNumber::Kind::Integer}; }

class engine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored times carry no zone, so UTC makes them compare directly with world.now.
    setenv("TZ", "UTC", 1);
    tzset();
    std::filesystem::create_directories(world.root);
    // checkAtLaunch opens no window without a feed address (see the debug-log test), so every test
    // starts with one.
    ys.updateFileURLDefault = "https://updates.test/skelby/skelby1x.ysuf";
  }

  // Expects exactly one window. Returns null when there is none, so callers can ASSERT on the
  // result instead of indexing an empty list.
  std::shared_ptr<CheckWindow> onlyWindow() {
    EXPECT_EQ(world.windows.size(), 1u);
    return world.windows.empty() ? nullptr : world.windows.front();
  }

  std::filesystem::path packageIn(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Owner-only, so the folder has the mode the engine's private download folder is given.
    chmod(folder.c_str(), 0700);
    const auto package = folder / "Skelby-1.2.pkg";
    std::ofstream(package) << "package";
    return package;
  }

  // files comes before network and world because both are built from it; the network writes its
  // downloads through files->writer().
  std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>();
  FakeNetwork network{files->writer()};
  EngineWorld world{skelby::test::testRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    network.factory(), files};
  YsUpdateEngineV9 ys{world.services()};
};

}  // namespace

TEST_F(engine, the_first_launch_checks_silently_and_remembers_when) {
  ys.checkAtLaunch();
  auto window = onlyWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->mode, updateOperationModeValue::silent);
  EXPECT_EQ(window->calls, (Lines{"hide", "progressTitle Checking for updates...", "updateProgress"}));
  EXPECT_EQ(ys.lastUpdateCheck(), world.now);
  EXPECT_EQ(messagesOf(ys), (Lines{"checkAtLaunch no last check date found in the settings, run the check.",
                                   "fileSync.updatingLocalContent", "fileSync.connectionChanged isConnected: YES"}));
}

TEST_F(engine, the_schedule_decides_whether_a_window_checks_and_whether_the_time_is_kept) {
  const struct {
    const char* what;
    std::optional<checkForUpdateFrequency> frequency;
    std::optional<seconds> since;  // time since the last check, none: never checked
    bool checks;
    bool stamped;
  } cases[] = {
      {"weekly, 6 days 23 hours", checkForUpdateFrequency::weekly, days(6) + hours(23), false, false},
      {"weekly, 7 days", checkForUpdateFrequency::weekly, days(7), true, true},
      {"every launch", checkForUpdateFrequency::everyLaunch, hours(1), true, false},
      {"never", checkForUpdateFrequency::never, std::nullopt, false, false},
      {"stored 5", static_cast<checkForUpdateFrequency>(5), hours(1), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no frequency, no last check and no window left from the case before.
    world.settings->values.clear();
    world.windows.clear();
    if (c.frequency) ys.setFrequency(*c.frequency);
    // With no time since, the value is never stored, so the 400-day fallback is not seen by the
    // engine.
    const Pelkit::Moment before = c.since ? world.now - *c.since : world.now - days(400);
    if (c.since) ys.setLastUpdateCheck(before);
    ys.checkAtLaunch();
    EXPECT_EQ(world.windows.size(), c.checks ? 1u : 0u);
    if (c.since) {
      EXPECT_EQ(ys.lastUpdateCheck(), c.stamped ? world.now : before);
    }
  }
}

// A pending release stamped later than the build is checked even when the schedule says never. The
// check uses a window that starts hidden but is interactive, and the last-check date is not
// stamped.
TEST_F(engine, a_pending_release_newer_than_the_build_is_checked_again_whatever_the_frequency) {
  ys.setFrequency(checkForUpdateFrequency::never);
  world.settings->values["updateAvailable"] = std::string("2024-06-01 00:00:00");
  ys.showIfUpdatesFoundWhileOnSilent = true;
  ys.checkAtLaunch();
  auto window = onlyWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->mode, updateOperationModeValue::interactive);
  EXPECT_EQ(window->calls.front(), "hide");
  EXPECT_EQ(ys.lastUpdateCheck(), std::nullopt);
  EXPECT_EQ(messagesOf(ys), (Lines{"checkAtLaunch this updateAvailable message is still valid.",
                                   "fileSync.updatingLocalContent", "fileSync.connectionChanged isConnected: YES"}));
}

// When the window may not show it, no window is opened and the pending release is only announced
// on the bus.
TEST_F(engine, a_pending_release_is_only_announced_when_the_window_may_not_show_it) {
  world.settings->values["updateAvailable"] = std::string("2024-06-01 00:00:00");
  ys.checkAtLaunch();
  EXPECT_TRUE(world.windows.empty());
  EXPECT_TRUE(ys.updateAvailable());
  EXPECT_EQ(world.bus, Lines{"true"});
}

TEST_F(engine, a_build_that_caught_up_forgets_the_release_and_trashes_its_package_from_the_download_folder) {
  const auto package = packageIn(world.downloads);
  // A pending release equal to the build's own time means the build has caught up. The log shows
  // the release cleared through setUpdateAvailable with an empty string, and the package is moved
  // to the trash.
  world.settings->values["updateAvailable"] = std::string("2024-05-01 08:00:00");  // the build's own second
  world.settings->values["lastDownloadedFile"] = base::fileURLText(package);
  ys.setFrequency(checkForUpdateFrequency::never);
  ys.checkAtLaunch();
  EXPECT_FALSE(world.settings->values.contains("updateAvailable"));
  EXPECT_FALSE(ys.updateAvailable());
  EXPECT_EQ(world.bus, Lines{"false"});
  EXPECT_FALSE(std::filesystem::exists(package));
  EXPECT_TRUE(std::filesystem::exists(world.trash / "Skelby-1.2.pkg"));
  EXPECT_TRUE(world.settings->values.contains("lastDownloadedFile")) << "the key itself stays";
  EXPECT_EQ(messagesOf(ys),
            (Lines{"checkAtLaunch update \"2024-05-01 08:00:00\" is not valid compared to app \"2024-05-01 08:00:00\".",
                   "setUpdateAvailable ", "checkAtLaunch lastDownloadedFile: \"" + base::fileURLText(package) + "\".",
                   "checkAtLaunch removed \"Skelby-1.2.pkg\".", "checkAtLaunch check for update is set to \"Never\"."}));
}

// Two cases: a package outside the download folder, and a recorded file that no longer exists. In
// both, the trash stays empty and the package outside is left where it is.
TEST_F(engine, a_package_the_user_keeps_elsewhere_or_one_gone_is_left_alone) {
  const auto elsewhere = packageIn(world.root / "Desktop");
  for (const std::string& stored : {base::fileURLText(elsewhere), base::fileURLText(world.downloads / "gone.pkg")}) {
    world.settings->values["updateAvailable"] = std::string("2024-04-01 00:00:00");
    world.settings->values["lastDownloadedFile"] = stored;
    ys.checkAtLaunch();
    EXPECT_TRUE(std::filesystem::exists(elsewhere));
    EXPECT_TRUE(std::filesystem::is_empty(world.trash));
  }
}

// Another user's folder (or a link planted where the download folder goes)
// is never trusted with the engine's packages.
TEST_F(engine, the_download_folder_is_this_users_own_and_nobody_elses) {
  // A newly made download folder is owner-only (0700). A folder widened to 0777 is narrowed back.
  // A folder with another owner, a symbolic link, or a missing folder under ExistingOnly is
  // refused; the missing one reports ENOENT.
  EXPECT_EQ(ys.cacheFolder(), world.downloads);
  ASSERT_TRUE(ys.privateCacheFolder(FolderCreation::CreateWhenMissing));
  struct stat status {};
  ASSERT_EQ(stat(world.downloads.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  chmod(world.downloads.c_str(), 0777);
  EXPECT_TRUE(ys.privateCacheFolder(FolderCreation::ExistingOnly));
  ASSERT_EQ(stat(world.downloads.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u) << "narrowed to its owner";

  const base::Result<void> foreign = ensurePrivateFolder(world.downloads, getuid() + 1, FolderCreation::ExistingOnly);
  ASSERT_FALSE(foreign);
  EXPECT_NE(foreign.error().text().find("belongs to another user"), std::string::npos);

  std::filesystem::remove(world.downloads);
  std::filesystem::create_directory_symlink(world.root, world.downloads);
  const base::Result<std::filesystem::path> planted = ys.privateCacheFolder(FolderCreation::CreateWhenMissing);
  ASSERT_FALSE(planted);
  EXPECT_NE(planted.error().text().find("symbolic link"), std::string::npos);

  const base::Result<void> missing =
      ensurePrivateFolder(world.root / "not-there", getuid(), FolderCreation::ExistingOnly);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().errorNumber(), ENOENT) << missing.error().text();
}

TEST_F(engine, a_package_in_a_planted_download_folder_is_not_touched) {
  const auto package = packageIn(world.root / "somewhere");
  std::filesystem::create_directories(world.downloads.parent_path());
  // The download folder is a link to another folder, and the recorded path runs through that link.
  // Because the folder is refused, the package behind it stays.
  std::filesystem::create_directory_symlink(world.root / "somewhere", world.downloads);
  world.settings->values["updateAvailable"] = std::string("2024-04-01 00:00:00");
  world.settings->values["lastDownloadedFile"] = base::fileURLText(world.downloads / "Skelby-1.2.pkg");
  ys.checkAtLaunch();
  EXPECT_TRUE(std::filesystem::exists(package));
}

// Values of a form the engine cannot read would raise out of the launch at
// every start; each is removed with a log line and the launch goes on.
TEST_F(engine, stored_values_of_the_wrong_form_are_removed_and_the_launch_goes_on) {
  const struct {
    const char* key;
    StoredValue stored;
    const char* logged;
  } cases[] = {
      {"updateAvailable", std::string("next week"),
       "checkAtLaunch removed the stored \"updateAvailable\" value \"next week\", which is not an SQL date and time."},
      {"lastDownloadedFile", integer(42),
       "checkAtLaunch removed the stored \"lastDownloadedFile\" value \"42\", which is not a file URL."},
      {"lastUpdateCheck", std::string("yesterday"),
       "lastUpdateCheck removed the stored \"lastUpdateCheck\" value \"yesterday\", which is not a date and time."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    world.settings->values.clear();
    world.windows.clear();
    // A build that caught up, so that the downloaded file is looked at.
    if (std::string(c.key) == "lastDownloadedFile") {
      world.settings->values["updateAvailable"] = std::string("2024-01-01 00:00:00");
    }
    world.settings->values[c.key] = c.stored;
    EXPECT_NO_THROW(ys.checkAtLaunch());
    if (std::string(c.key) == "lastUpdateCheck") {
      // The bad date is dropped, and the scheduled check that follows stamps the current time in
      // its place.
      EXPECT_EQ(ys.lastUpdateCheck(), world.now) << "replaced by the time of this check";
    } else {
      EXPECT_FALSE(world.settings->values.contains(c.key));
    }
    const Lines log = messagesOf(ys);
    EXPECT_NE(std::find(log.begin(), log.end(), c.logged), log.end());
    EXPECT_EQ(world.windows.size(), 1u) << "the scheduled check still runs";
  }
}

// A number stored as the pending release counts as no release: nothing is announced and the check
// stays silent.
TEST_F(engine, a_pending_release_stored_as_a_number_counts_as_none) {
  world.settings->values["updateAvailable"] = integer(20240601);
  ys.checkAtLaunch();
  EXPECT_TRUE(world.bus.empty());
  EXPECT_EQ(onlyWindow()->mode, updateOperationModeValue::silent);
}

// Without a feed address, the launch leaves one debug line and no window. The last check is still
// stamped.
TEST_F(engine, without_a_feed_address_the_launch_only_writes_the_debug_log) {
  ys.updateFileURLDefault.clear();
  ys.checkAtLaunch();
  EXPECT_TRUE(world.windows.empty());
  EXPECT_EQ(world.debugLog, Lines{"YsUpdateEngineV9.checkAtLaunch NO update file URL specified."});
  EXPECT_EQ(ys.lastUpdateCheck(), world.now) << "stamped before the address is looked at";
}

TEST_F(engine, set_update_available_stores_or_forgets_and_announces) {
  ys.setUpdateAvailable("2024-06-01 00:00:00");
  EXPECT_TRUE(ys.updateAvailable());
  // A blank string forgets the release and removes its key. Each call is announced and logged with
  // its raw argument.
  ys.setUpdateAvailable("   ");
  EXPECT_FALSE(ys.updateAvailable());
  EXPECT_FALSE(world.settings->values.contains("updateAvailable"));
  EXPECT_EQ(world.bus, (Lines{"true", "false"}));
  EXPECT_EQ(messagesOf(ys), (Lines{"setUpdateAvailable 2024-06-01 00:00:00", "setUpdateAvailable    "}));
}

// checkNow while the launch's window is alive runs in that same window, keeps it silent and adds
// showWhenReady. Once every reference is gone, the next check gets a new interactive window.
TEST_F(engine, check_now_runs_in_the_window_as_it_is_then_shows_it) {
  ys.checkAtLaunch();
  auto window = onlyWindow();
  window->calls.clear();
  ys.checkNow();
  EXPECT_EQ(world.windows.size(), 1u) << "the window alive after the scheduled check";
  EXPECT_EQ(window->mode, updateOperationModeValue::silent) << "stays silent";
  EXPECT_EQ(window->calls, (Lines{"progressTitle Checking for updates...", "updateProgress", "showWhenReady"}));

  // Both the world's list and this local pointer hold the window; both must let go before
  // sharedUpdateWindow makes a new one.
  world.windows.clear();
  window.reset();
  ys.checkNow();
  ASSERT_EQ(world.windows.size(), 1u);
  EXPECT_EQ(world.windows.front()->mode, updateOperationModeValue::interactive) << "a new window is interactive";
}

// A check over a running download would take the window from it (the notes
// gone, the status panel over a download that goes on): the window is only
// brought forward.
TEST_F(engine, check_now_during_a_download_brings_the_window_forward_and_starts_nothing) {
  // While the window downloads, checkNow only brings the window forward, opens no socket and logs
  // why. With downloading cleared, checkNow runs a normal check again.
  ys.checkNow();
  auto window = onlyWindow();
  window->downloading = true;
  window->calls.clear();
  const std::size_t requests = network.sockets.size();
  ys.checkNow();
  EXPECT_EQ(window->calls, Lines{"bringForward"});
  EXPECT_EQ(network.sockets.size(), requests);
  EXPECT_EQ(messagesOf(ys).back(), "checkNow a download is running: no check is started.");

  window->downloading = false;
  window->calls.clear();
  ys.checkNow();
  EXPECT_EQ(window->calls, (Lines{"progressTitle Checking for updates...", "updateProgress", "showWhenReady"}));
}

// Without a window factory, a check leaves only a line in the debug log.
TEST_F(engine, without_an_update_window_a_check_says_so_in_the_debug_log) {
  EngineServices services = world.services();
  services.makeWindow = nullptr;
  YsUpdateEngineV9 windowless(std::move(services));
  windowless.checkNow();
  EXPECT_EQ(world.debugLog, Lines{"YsUpdateEngineV9.sharedUpdateWindow there is no update window to check in."});
}

TEST_F(engine, run_processes_feed_text_at_hand_without_fetching) {
  ys.checkNow();
  auto window = onlyWindow();
  window->calls.clear();
  const std::size_t requests = network.sockets.size();
  // With feed text already in the window, run opens no socket and validates that text. Here
  // validation fails, so the error comes as the third call.
  window->updateData = "[00]{}";
  window->run();
  EXPECT_EQ(network.sockets.size(), requests);
  EXPECT_TRUE(window->calls[2].starts_with("displayError Failed to validate update data; ")) << window->calls[2];
  const Lines log = messagesOf(ys);
  EXPECT_NE(std::find(log.begin(), log.end(), "run processing passed update data."), log.end());
}

TEST_F(engine, run_synchronises_the_feed_into_the_caches_folder_with_the_key_handed_over) {
  // The key is handed to the synchronisation as the bytes of its hex characters, eight bytes for
  // eight characters, with no hex decoding.
  ys.signingPublicKey = "30820122";
  ys.checkNow();
  auto window = onlyWindow();
  EXPECT_EQ(window->fileSync().localFile, world.caches / "skelby1x.ysuf");
  EXPECT_EQ(window->fileSync().URL, ys.updateFileURLDefault);
  EXPECT_EQ(window->fileSync().signingPublicKey, Bytes({'3', '0', '8', '2', '0', '1', '2', '2'}));
  ASSERT_FALSE(network.sockets.empty());
  EXPECT_EQ(network.last().url, ys.updateFileURLDefault);
}

TEST_F(engine, run_reports_what_stops_it) {
  ys.checkNow();
  auto window = onlyWindow();
  window->calls.clear();
  // Each stop is reported differently. An empty URL, or one ending in a slash, is shown as a
  // window error. A caches folder that cannot be made leaves the window showing progress and
  // raises a message box.
  window->updateFileURL.clear();
  window->run();
  EXPECT_EQ(window->calls.back(), "displayError Unable to check for upates; No URL specified for the remote update file.");

  window->updateFileURL = "https://updates.test/skelby/";
  window->run();
  EXPECT_EQ(window->calls.back(), "displayError Unable to check for upates; The remote update file's address names no file.");

  window->updateFileURL = ys.updateFileURLDefault;
  world.cachesFail = true;
  window->calls.clear();
  window->run();
  EXPECT_EQ(window->calls, (Lines{"progressTitle Checking for updates...", "updateProgress"})) << "left busy";
  EXPECT_EQ(world.messageBoxes,
            Lines{"YsUpdateEngineV9.run: Unable to perform check as we cannot access our own cache folder. The "
                  "folder \"caches\" couldn’t be made."});
}

// The same window is returned while a reference is held. Once all references are dropped, a new
// one is made.
TEST_F(engine, the_shared_window_lives_until_it_is_let_go) {
  auto first = ys.sharedUpdateWindow();
  EXPECT_EQ(ys.sharedUpdateWindow(), first);
  world.windows.clear();
  first.reset();
  auto second = ys.sharedUpdateWindow();
  EXPECT_EQ(world.windows.size(), 1u) << "a fresh window";
}

TEST_F(engine, the_log_drops_the_class_name_at_the_start_only) {
  // The class name is dropped whatever its case, but only at the start of a line; the fake clock's
  // time is put in front of each line.
  ys.addToLog("YsUpdateEngineV9.run something");
  ys.addToLog("ysupdateenginev9.run something");
  ys.addToLog("Item 1 YsUpdateEngineV9.x");
  EXPECT_EQ(ys.updateLog(), (Lines{"10:00:00  run something", "10:00:00  run something",
                                   "10:00:00  Item 1 YsUpdateEngineV9.x"}));
}

// A download whose program was killed left its folder beside the file the
// user chose, and its record beside the download lock: the next launch
// clears both, unless another running copy of the program downloads (it
// holds the lock, and the recorded folder may be its own).
TEST(engine_launch, clears_what_a_killed_download_left_unless_another_copy_downloads) {
  // Real file storage, because the partial folder, the download record and the locks must exist on
  // disk.
  const std::filesystem::path root = skelby::test::testRoot() / "killed-download";
  auto files = std::make_shared<KitFileStorage>();
  FakeNetwork network;
  EngineWorld world{root, network.factory(), files};
  YsUpdateEngineV9 ys{world.services()};
  ys.setFrequency(checkForUpdateFrequency::never);
  std::filesystem::create_directories(world.downloads);
  ::chmod(world.downloads.c_str(), 0700);
  const std::filesystem::path saved = root / "Saved";
  std::filesystem::create_directories(saved);
  const std::filesystem::path chosen = saved / "skelby_9.0_amd64.deb";
  const base::Result<std::filesystem::path> partial = files->replacementFolder(chosen);
  ASSERT_TRUE(partial.ok()) << partial.error().text();
  // 240 KiB of partial download inside the replacement folder beside the chosen file.
  std::ofstream(*partial / chosen.filename()) << std::string(240 * 1024, 'p');
  {
    // The lock is released when this scope ends, leaving the record the way a killed download
    // would.
    base::Result<DownloadLock> killed = DownloadLock::take(world.downloads, "Skelby");
    ASSERT_TRUE(killed.ok()) << killed.error().text();
    ASSERT_TRUE(rememberDownload(*killed, {chosen, *partial}).ok());
  }
  const auto said = [&](const std::string& start) {
    const Lines messages = messagesOf(ys);
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return m.starts_with(start); });
  };
  {
    // While this second lock is held, the launch must leave both the partial folder and the record
    // in place.
    base::Result<DownloadLock> otherCopy = DownloadLock::take(world.downloads, "Skelby");
    ASSERT_TRUE(otherCopy.ok()) << otherCopy.error().text();
    ys.checkAtLaunch();
    EXPECT_TRUE(std::filesystem::exists(*partial / chosen.filename()));
    EXPECT_TRUE(std::filesystem::exists(world.downloads / kDownloadRecordName));
    EXPECT_TRUE(said("checkAtLaunch leaves the downloads as they are: Another copy of ")) << testing::PrintToString(messagesOf(ys));
  }
  // With the other lock gone, the launch removes the partial folder and the record. The schedule
  // is set to never, so no window opens.
  ys.checkAtLaunch();
  EXPECT_FALSE(std::filesystem::exists(*partial));
  EXPECT_TRUE(std::filesystem::is_empty(saved));
  EXPECT_FALSE(std::filesystem::exists(world.downloads / kDownloadRecordName));
  EXPECT_TRUE(said("checkAtLaunch removed what a download that did not end left: \"" + partial->string() + "\"."))
      << testing::PrintToString(messagesOf(ys));
  EXPECT_TRUE(world.windows.empty()) << "no check: the schedule says never";
}
