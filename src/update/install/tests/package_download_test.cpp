#include "DiskReplacingFiles.h"
#include "FakeSockets.h"
#include "FileContents.h"
#include "RecordingDownloadPanel.h"
#include "services/tests/FakeLoop.h"
#include "update/install/PackageDownload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

using namespace update;
using namespace std::chrono_literals;
using skelby::test::contentOf;
using update::test::DiskReplacingFiles;
using update::test::FakeNetwork;
using update::test::FakeSocket;
using update::test::RecordingDownloadPanel;
using ::testing::ElementsAre;

namespace fs = std::filesystem;

namespace {

constexpr const char* kUrl = "https://downloads.example.com/skelby/Skelby-2.0.deb";
// What the chosen place held before the download: the user's own file.
constexpr const char* kUsersFile = "the user's file";

class package_download : public ::testing::Test {
 protected:
  package_download() {
    fs::create_directories(folder);
    std::ofstream(destination) << kUsersFile;
    release.size = 1000;
    release.url = kUrl;
    release.version = "2.0";
    release.fingerprint = "h";
    download.verify = [this](const fs::path& file) -> base::Result<void> {
      verified.push_back(contentOf(file));
      if (contentOf(file) != std::string(1000, 'x')) return base::Error("\"Skelby-2.0.deb\" is not the package.");
      return {};
    };
    download.fileReceived = [this](const std::string& url, const fs::path& file) {
      received.push_back(url + " " + file.string());
    };
  }
  ~package_download() override { fs::remove_all(folder); }

  PackageDownload::Hooks hooks() {
    PackageDownload::Hooks made;
    made.sockets = network.factory();
    made.files = files;
    made.makeTimer = loop.timerFactory();
    made.microseconds = [this] { return loop.microseconds(); };
    made.log = [this](const std::string& line) { log.push_back(line); };
    made.currentVersion = [] { return "1.0 (100)"; };
    return made;
  }

  // Starts the download, with the partial file the socket would have made.
  FakeSocket& start() {
    download.start(release, destination);
    std::ofstream(*network.last().target) << "partial";
    return network.last();
  }

  // Whether the fresh folder that the last transfer wrote into is still there.
  bool partialFileRemains() {
    return !network.sockets.empty() && fs::exists(network.last().target->parent_path());
  }
  bool usersFileIsAsItWas() const { return contentOf(destination) == kUsersFile; }

  void expectEnded() {
    EXPECT_FALSE(download.isDownloading());
    EXPECT_FALSE(download.progressTimerRunning());
    EXPECT_TRUE(network.last().disconnected);
  }

  fs::path folder = fs::temp_directory_path() / ("package_download_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path destination = folder / "Skelby-2.0.deb";
  FakeNetwork network;
  std::shared_ptr<DiskReplacingFiles> files = std::make_shared<DiskReplacingFiles>();
  services::test::FakeLoop loop;
  RecordingDownloadPanel panel;
  std::vector<std::string> log;
  std::vector<std::string> verified;
  std::vector<std::string> received;
  ReleasePackage release;
  PackageDownload download{hooks(), panel};
};

}  // namespace

TEST_F(package_download, starts_a_plain_get_into_a_fresh_folder_beside_the_destination_and_the_download_layout) {
  FakeSocket& socket = start();
  EXPECT_EQ(socket.method, "GET");
  EXPECT_EQ(socket.url, kUrl);
  ASSERT_TRUE(socket.target);
  EXPECT_EQ(socket.target->filename(), destination.filename());
  EXPECT_EQ(socket.target->parent_path().parent_path(), folder);
  EXPECT_NE(socket.target->parent_path(), folder);
  // The transfer is bounded by its progress (below), not by limits of the socket's own.
  EXPECT_EQ(socket.idleTimeout, 0ms);
  EXPECT_EQ(socket.totalTimeout, 0ms);
  EXPECT_TRUE(download.isDownloading());
  EXPECT_TRUE(download.progressTimerRunning());
  EXPECT_TRUE(usersFileIsAsItWas());
  EXPECT_THAT(panel.calls,
              ElementsAre("download layout: Downloading version \"2.0\"... | Calculating time remaining..."));
  EXPECT_THAT(log, ElementsAre(std::string("YsUpdateEngineV9.downloadRemoteArchive downloading \"") + kUrl + "\" to \"" +
                               destination.string() + "\"."));
}

TEST_F(package_download, logs_the_status_a_redirection_and_every_header_in_order) {
  FakeSocket& socket = start();
  socket.finalUrl = "https://mirror.example.com/Skelby-2.0.deb";
  socket.headers(200, {{"content-length", "1000"}, {"Server", "test"}});
  EXPECT_THAT(log, ElementsAre(::testing::_, "YsUpdateEngineV9.downloader.HeadersReceived Status: 200",
                               "YsUpdateEngineV9.downloader.HeadersReceived redirected to "
                               "\"https://mirror.example.com/Skelby-2.0.deb\".",
                               "content-length\t1000", "Server\ttest"));
  // A Content-Length equal to the package's size makes the bar determinate.
  EXPECT_EQ(panel.calls.back(), "bar 0");
  EXPECT_TRUE(download.isDownloading());
}

// Every way a download can end short of a verified package leaves the file
// the user had in the chosen place as it was, and nothing of the transfer.
TEST_F(package_download, a_download_that_ends_short_of_a_verified_package_leaves_the_users_file_as_it_was) {
  struct Case {
    const char* name;
    std::function<void(FakeSocket&)> ending;
    std::string shown;  // the start of the last line on the panel
  };
  const Case cases[] = {
      {"not found", [](FakeSocket& s) { s.headers(404, {{"Content-Length", "9"}}); }, "error: Error accessing URL: 404 | "},
      {"size differs", [](FakeSocket& s) { s.headers(200, {{"Content-Length", "999"}}); },
       "error: The file size doesn't match | Please contact Tarnwick as there may be a configuration error: "},
      {"size not a number", [](FakeSocket& s) { s.headers(200, {{"Content-Length", "1e3"}}); },
       "error: The file size doesn't match | "},
      {"body longer than the package, unannounced",
       [](FakeSocket& s) {
         s.headers(200, {});
         s.progress(600, 0);
         s.progress(1001, 0);
       },
       "error: The file size doesn't match | "},
      {"connection failure", [](FakeSocket& s) { s.error(7, "Failed to connect to downloads.example.com port 443"); },
       "error: Unable to download new version | Failed to connect to downloads.example.com port 443"},
      {"the disk full",
       [](FakeSocket& s) {
         s.progress(600, 1000);
         s.error(TransferFailure{23, "Cannot write the file " + s.target->string() + ": No space left on device",
                                 TransferFailure::Limit::none, base::Error::ofSystem(ENOSPC)});
       },
       "error: Unable to download new version | The disk is full: there is no room for the download in \"" +
           folder.string() + "\". Make room there and try again."},
      {"cancel", [this](FakeSocket& s) {
         s.progress(10, 1000);
         download.cancel();
       },
       "available layout: 2.0 is now available for this Mac. | 1 KB download. Current version is 1.0 (100)."},
      {"closing the window", [this](FakeSocket& s) {
         s.progress(10, 1000);
         panel.calls.push_back("window closing");
         download.abandon();
       },
       "window closing"},
      {"not the package", [](FakeSocket& s) { s.diskFile(200, std::string(1000, 'y')); },
       "error: Unable to validate the downloaded file | \"Skelby-2.0.deb\" is not the package."},
      {"the swap refused", [this](FakeSocket& s) {
         files->failReplace = true;
         s.diskFile(200, std::string(1000, 'x'));
       },
       "error: Unable to save the downloaded update | The volume is read only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files->failReplace = false;
    panel.calls.clear();
    c.ending(start());
    ASSERT_FALSE(panel.calls.empty());
    EXPECT_TRUE(panel.calls.back().starts_with(c.shown)) << panel.calls.back();
    expectEnded();
    EXPECT_FALSE(partialFileRemains());
    EXPECT_TRUE(usersFileIsAsItWas());
    EXPECT_TRUE(received.empty());
  }
  // Nothing was left beside the destination by any of them.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_THAT(log, ::testing::Contains("Cancelling the download..."));
}

TEST_F(package_download, the_verified_package_takes_the_destinations_place_in_one_step) {
  FakeSocket& socket = start();
  const fs::path partial = *socket.target;
  socket.finalUrl = "https://mirror.example.com/Skelby-2.0.deb";
  socket.headers(200, {{"Content-Length", "1000"}});
  socket.diskFile(200, std::string(1000, 'x'));
  // Checked under its temporary name, before it replaced anything.
  EXPECT_THAT(verified, ElementsAre(std::string(1000, 'x')));
  EXPECT_THAT(received, ElementsAre("https://mirror.example.com/Skelby-2.0.deb " + destination.string()));
  EXPECT_EQ(contentOf(destination), std::string(1000, 'x'));
  EXPECT_FALSE(fs::exists(partial.parent_path()));
  EXPECT_FALSE(download.isDownloading());
  EXPECT_FALSE(download.progressTimerRunning());
  EXPECT_EQ(log.back(), "File download finished, checking...");
  // A finished download keeps its package when the window goes.
  download.abandon();
  EXPECT_EQ(contentOf(destination), std::string(1000, 'x'));
}

// Under the download lock no other download runs: partial packages beside
// the destination are what a killed program left, and go first. Without the
// lock none is touched.
TEST_F(package_download, a_download_under_the_lock_first_clears_partial_packages_of_earlier_runs) {
  download.start(release, destination);
  EXPECT_TRUE(files->staleSweeps.empty());
  download.cancel();
  base::Result<DownloadLock> lock = DownloadLock::take(folder, "Skelby");
  ASSERT_TRUE(lock.ok()) << lock.error().text();
  download.start(release, destination, std::move(*lock));
  EXPECT_EQ(files->staleSweeps, std::vector<std::string>{destination.string() + " 0"});
}

// A download under the lock is recorded beside the lock before its transfer
// starts, naming the destination and the folder it writes, until it ends,
// however it ends; a program killed meanwhile leaves the record behind.
TEST_F(package_download, a_download_under_the_lock_is_recorded_until_it_ends) {
  const fs::path updates = folder / "Updates";
  fs::create_directories(updates);
  const struct {
    const char* title;
    std::function<void(FakeSocket&)> ending;
  } cases[] = {
      {"cancelled", [this](FakeSocket&) { download.cancel(); }},
      {"failed", [](FakeSocket& s) { s.error(7, "Failed to connect to downloads.example.com port 443"); }},
      {"refused", [](FakeSocket& s) { s.headers(404, {}); }},
      {"stalled", [this](FakeSocket&) { loop.advance(kPackageStallLimit + kPackageStallLimit / 6); }},
      {"arrived", [](FakeSocket& s) { s.diskFile(200, std::string(1000, 'x')); }},
      {"the window closing", [this](FakeSocket&) { download.abandon(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    base::Result<DownloadLock> lock = DownloadLock::take(updates, "Skelby");
    ASSERT_TRUE(lock.ok()) << lock.error().text();
    download.start(release, destination, std::move(*lock));
    FakeSocket& socket = network.last();
    const std::string recorded =
        destination.string() + '\0' + socket.target->parent_path().string() + '\0';
    EXPECT_TRUE(contentOf(updates / kDownloadRecordName) == recorded) << "the record, before any byte arrived";
    c.ending(socket);
    EXPECT_FALSE(download.isDownloading());
    EXPECT_FALSE(fs::exists(updates / kDownloadRecordName));
    EXPECT_TRUE(DownloadLock::take(updates, "Skelby").ok()) << "the lock is free again";
  }
}

// A download onto another file, whose program was killed halfway, left its
// folder and its record: the next download under the lock clears them first.
TEST_F(package_download, a_download_under_the_lock_first_clears_what_a_killed_one_left_elsewhere) {
  const fs::path updates = folder / "Updates";
  const fs::path saved = folder / "Saved";
  fs::create_directories(updates);
  fs::create_directories(saved);
  const fs::path chosen = saved / "Skelby-2.0.deb";
  const base::Result<fs::path> left = files->replacementFolder(chosen);
  ASSERT_TRUE(left.ok());
  std::ofstream(*left / chosen.filename()) << std::string(240 * 1024, 'p');
  {
    base::Result<DownloadLock> killed = DownloadLock::take(updates, "Skelby");
    ASSERT_TRUE(killed.ok()) << killed.error().text();
    ASSERT_TRUE(rememberDownload(*killed, {chosen, *left}).ok());
  }  // the lock goes with the killed program; the record stays

  base::Result<DownloadLock> lock = DownloadLock::take(updates, "Skelby");
  ASSERT_TRUE(lock.ok()) << lock.error().text();
  download.start(release, destination, std::move(*lock));
  EXPECT_FALSE(fs::exists(*left));
  EXPECT_TRUE(fs::is_empty(saved));
  EXPECT_THAT(log, ::testing::Contains("YsUpdateEngineV9.downloadRemoteArchive removed what an earlier download left: \"" +
                                       left->string() + "\"."));
  EXPECT_TRUE(contentOf(updates / kDownloadRecordName) ==
              destination.string() + '\0' + network.last().target->parent_path().string() + '\0')
      << "the record names the new transfer";
  EXPECT_TRUE(download.isDownloading());
}

// Without its record a download killed halfway would leave its folder for
// good: a record that cannot be written stops the download before it starts.
TEST_F(package_download, a_download_that_cannot_be_recorded_does_not_start) {
  const fs::path updates = folder / "Updates";
  fs::create_directories(updates / kDownloadRecordName);
  base::Result<DownloadLock> lock = DownloadLock::take(updates, "Skelby");
  ASSERT_TRUE(lock.ok()) << lock.error().text();
  download.start(release, destination, std::move(*lock));
  EXPECT_TRUE(network.sockets.empty());
  EXPECT_FALSE(download.isDownloading());
  EXPECT_THAT(panel.calls, ElementsAre("error: Unable to download new version | The folder \"" +
                                       (updates / kDownloadRecordName).string() +
                                       "\" stands where the download keeps its record. Remove it and try again."));
  EXPECT_TRUE(usersFileIsAsItWas());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "the user's file, Updates";
  EXPECT_TRUE(DownloadLock::take(updates, "Skelby").ok()) << "the lock is free again";
}

TEST_F(package_download, no_folder_beside_the_destination_downloads_nothing) {
  files->failFolder = true;
  download.start(release, destination);
  EXPECT_TRUE(network.sockets.empty());
  EXPECT_FALSE(download.isDownloading());
  EXPECT_FALSE(download.progressTimerRunning());
  EXPECT_THAT(panel.calls, ElementsAre("error: Unable to download new version | Temp: The folder cannot be made."));
  EXPECT_TRUE(usersFileIsAsItWas());
}

TEST_F(package_download, the_timer_writes_rate_and_time_left_once_a_second_from_the_bytes_since_the_last_tick) {
  FakeSocket& socket = start();
  socket.headers(200, {{"Content-Length", "1000"}});
  socket.progress(250, 1000);
  EXPECT_EQ(panel.calls.back(), "bar 25");
  loop.advance(1000ms);
  EXPECT_EQ(panel.calls.back(), "subtitle: 250 bytes of 1 KB at 250 bytesps. 3 seconds remaining...");
  // No new bytes: the subtitle stays, and the next tick counts from the last computation.
  loop.advance(1000ms);
  EXPECT_EQ(panel.calls.back(), "subtitle: 250 bytes of 1 KB at 250 bytesps. 3 seconds remaining...");
  socket.progress(750, 1000);
  loop.advance(1000ms);
  EXPECT_EQ(panel.calls.back(), "subtitle: 750 bytes of 1 KB at 500 bytesps. less than a second remaining...");
  EXPECT_EQ(download.counters().last, 750u);
}

TEST_F(package_download, a_second_download_counts_its_rate_from_zero) {
  FakeSocket& first = start();
  first.progress(400, 1000);
  loop.advance(1000ms);
  download.cancel();
  start();
  EXPECT_EQ(download.counters().last, 0u);
  EXPECT_EQ(download.counters().current, 400u);
}

// A transfer is judged by its progress over the last minute: below 1 KiB a
// second on average there it ends, in the user's words; above, it goes on
// for as long as it takes. `rate` gives the bytes that arrive in each second.
TEST_F(package_download, a_transfer_ends_when_it_moves_less_than_the_floor_over_the_stall_limit) {
  struct Case {
    const char* name;
    std::int64_t size;
    std::function<std::int64_t(int second)> rate;
    // The second by which the transfer has ended (0: it finishes), and what it says.
    int endsBy;
    const char* shown;
  };
  const Case cases[] = {
      {"nothing ever arrives", 3020992, [](int) { return 0; }, 70,
       "Nothing arrived from the server for 1 minute. Try again later, or on another network."},
      {"a byte a second", 3020992, [](int) { return 1; }, 70,
       "The connection is too slow to finish the download: only 60 bytes arrived in 1 minute. Try again later, or on "
       "another network."},
      {"fast, then a trickle", 3020992, [](int second) { return second < 10 ? 100000 : 500; }, 80,
       "The connection is too slow to finish the download: only 30 KB arrived in 1 minute. Try again later, or on "
       "another network."},
      // The link, which the old bound of 60 s plus size at 16 KiB/s cut at 86 %.
      {"11,000 bytes a second", 3020992, [](int) { return 11000; }, 0, ""},
      {"a steady 2 KB a second", 600000, [](int) { return 2000; }, 0, ""},
      {"bursts of 5 KB a second with half-minute pauses", 600000,
       [](int second) { return second % 60 < 30 ? 5000 : 0; }, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release.size = c.size;
    panel.calls.clear();
    FakeSocket& socket = start();
    socket.headers(200, {{"Content-Length", std::to_string(c.size)}});
    std::int64_t arrived = 0;
    int second = 0;
    // An hour bounds the cases, which all end one way or the other well within it.
    while (download.isDownloading() && arrived < c.size && second < 3600) {
      arrived = std::min(c.size, arrived + c.rate(second++));
      if (arrived > 0) socket.progress(arrived, c.size);
      loop.advance(1000ms);
    }
    if (c.endsBy == 0) {
      EXPECT_TRUE(download.isDownloading()) << "ended at second " << second << ": " << panel.calls.back();
      EXPECT_EQ(arrived, c.size);
      download.cancel();
      continue;
    }
    EXPECT_LE(second, c.endsBy);
    EXPECT_EQ(panel.calls.back(), std::string("error: Unable to download new version | ") + c.shown);
    expectEnded();
    EXPECT_FALSE(partialFileRemains());
    EXPECT_TRUE(usersFileIsAsItWas());
  }
}

// The program waits a whole minute on a silent server; a shorter limit (the
// tests') holds for a server on this computer only, and nothing lengthens it.
TEST_F(package_download, a_shorter_stall_limit_holds_for_a_server_on_this_computer_only) {
  const struct {
    const char* url;
    std::chrono::milliseconds asked;
    std::chrono::milliseconds waited;  // before the download gives up on a silent server
  } cases[] = {
      {"https://127.0.0.1:8443/Skelby-2.0.deb", 300ms, 300ms},
      {"https://[::1]/Skelby-2.0.deb", 300ms, 300ms},
      {kUrl, 300ms, 60s},
      {"https://localhost/Skelby-2.0.deb", 300ms, 60s},
      {"https://127.0.0.1:8443/Skelby-2.0.deb", 120s, 60s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    PackageDownload::Hooks asked = hooks();
    asked.stallLimit = c.asked;
    PackageDownload tested(asked, panel);
    release.url = c.url;
    tested.start(release, destination);
    loop.advance(c.waited - 1ms);
    EXPECT_TRUE(tested.isDownloading());
    // Judged within a sixth of the limit once it has passed.
    loop.advance(c.waited / 6);
    EXPECT_FALSE(tested.isDownloading());
  }
}

TEST_F(package_download, a_release_larger_than_the_largest_package_is_refused_before_any_transfer) {
  release.size = kMaximumPackageSize + 1;
  download.start(release, destination);
  EXPECT_TRUE(network.sockets.empty());
  EXPECT_FALSE(download.isDownloading());
  EXPECT_FALSE(download.progressTimerRunning());
  EXPECT_EQ(panel.calls.back(), "error: Unable to download new version | The release announces 17179869185 bytes, "
                                "more than the largest package taken (17179869184 bytes).");
}

// The status panel speaks the user's words: a connection's own failure by its
// reason (its number goes to the log), an HTTP status with its address.
TEST(transfer_failure_text, reasons_without_the_sockets_numbers) {
  const struct {
    std::int64_t number;
    const char* reason;
    const char* shown;
  } cases[] = {
      {6, "Could not resolve host: updates.example.com", "Could not resolve host: updates.example.com"},
      {28, "Nothing arrived from the server for 300 ms.", "Nothing arrived from the server for 300 ms."},
      {1, "Protocol \"http\" not supported or disabled in libcurl",
       "The server sent us to an address that is not secure (not https)."},
      {99, "", "99 "},
      {500, "https://example.com/feed", "500 https://example.com/feed"},
      {-1, "No folder", "-1 No folder"},
  };
  for (const auto& c : cases) EXPECT_EQ(transferFailureText(c.number, c.reason), c.shown) << c.number;
}

// A request the socket ended is told in the user's words: the bound it
// passed with the time it was given, a disk that took no more of it with
// where it lies; anything else by the socket's reason.
TEST(socket_failure_text, bounds_in_words_and_a_full_disk_with_its_place) {
  using Limit = TransferFailure::Limit;
  const TransferLimits feed{30s, 60s, 4096};
  const fs::path folder = "/home/ada/Downloads";
  const struct {
    const char* title;
    TransferFailure failure;
    TransferLimits limits;
    const char* shown;
  } cases[] = {
      {"silent server", {28, "Nothing arrived from the server for 30000 ms.", Limit::stall}, feed,
       "Nothing arrived from the server for 30 seconds. Try again later, or on another network."},
      {"silent server, a minute", {28, "Operation timed out", Limit::stall}, {60s, 0ms, 0},
       "Nothing arrived from the server for 1 minute. Try again later, or on another network."},
      {"too long in all", {28, "Operation timed out after 60000 milliseconds with 10 bytes received", Limit::total},
       feed, "The server took longer than 1 minute to send it all. Try again later, or on another network."},
      {"a bound the request was not given", {28, "Operation timed out", Limit::total}, {},
       "Operation timed out"},
      {"too large", {63, "The response is larger than 4096 bytes", Limit::size}, feed,
       "The response is larger than 4096 bytes"},
      {"disk full", {23, "Cannot write the file x: No space left on device", Limit::none,
       base::Error::ofSystem(ENOSPC)}, feed,
       "The disk is full: there is no room for the download in \"/home/ada/Downloads\". Make room there and try "
       "again."},
      {"quota used up", {23, "Cannot write the file x: Disk quota exceeded", Limit::none,
       base::Error::ofSystem(EDQUOT)}, feed,
       "Your share of the disk is used up: there is no room for the download in \"/home/ada/Downloads\". Make room "
       "there and try again."},
      {"file too large there", {23, "Cannot write the file x: File too large", Limit::none,
       base::Error::ofSystem(EFBIG)}, feed,
       "The download is larger than a file in \"/home/ada/Downloads\" may be."},
      {"not allowed", {23, "Cannot write the file x: Permission denied", Limit::none,
       base::Error::ofSystem(EACCES)}, feed,
       "The download cannot be written to \"/home/ada/Downloads\": Permission denied."},
      {"connection refused", {7, "Failed to connect to 127.0.0.1 port 443"}, feed,
       "Failed to connect to 127.0.0.1 port 443"},
  };
  for (const auto& c : cases) EXPECT_EQ(socketFailureText(c.failure, c.limits, folder), c.shown) << c.title;
}

TEST(package_stall_limit, only_a_shorter_whole_number_of_milliseconds_is_taken) {
  const struct {
    const char* text;
    std::optional<std::chrono::milliseconds> limit;
  } cases[] = {
      {"300", 300ms},   {"100", 100ms}, {"60000", 60000ms}, {"99", std::nullopt},  {"60001", std::nullopt},
      {"", std::nullopt}, {"-300", std::nullopt}, {"300ms", std::nullopt}, {" 300", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(packageStallLimitOf(c.text), c.limit) << '"' << c.text << '"';
}
