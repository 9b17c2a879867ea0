#include "FakeSockets.h"
#include "RecordingDownloadPanel.h"
#include "services/tests/FakeLoop.h"
#include "update/install/PackageDownload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace update;
using namespace std::chrono_literals;
using update::test::FakeNetwork;
using update::test::FakeSocket;
using update::test::RecordingDownloadPanel;
using ::testing::ElementsAre;

namespace {

constexpr const char* kUrl = "https://downloads.example.com/skelby/Skelby-2.0.deb";

class package_download : public ::testing::Test {
 protected:
  package_download() {
    std::filesystem::create_directories(folder);
    release.size = 1000;
    release.url = kUrl;
    release.version = "2.0";
    release.fingerprint = "h";
  }

  PackageDownload::Hooks hooks() {
    PackageDownload::Hooks made;
    made.sockets = network.factory();
    made.makeTimer = loop.timerFactory();
    made.log = [this](const std::string& line) { log.push_back(line); };
    made.currentVersion = [] { return "1.0 (100)"; };
    return made;
  }

  // Starts the download, with the partial file the socket would have made.
  FakeSocket& start() {
    download.start(release, destination);
    std::ofstream(destination) << "partial";
    return network.last();
  }

  bool partialFileRemains() const { return std::filesystem::exists(destination); }

  void expectEnded() {
    EXPECT_FALSE(download.isDownloading());
    EXPECT_FALSE(download.progressTimerRunning());
    EXPECT_TRUE(network.last().disconnected);
  }

  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("package_download_" + std::to_string(::getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::path destination = folder / "Skelby-2.0.deb";
  FakeNetwork network;
  services::test::FakeLoop loop;
  RecordingDownloadPanel panel;
  std::vector<std::string> log;
  ReleasePackage release;
  PackageDownload download{hooks(), panel};
};

}  // namespace

TEST_F(package_download, starts_a_plain_get_into_the_file_with_the_idle_limit_and_the_download_layout) {
  FakeSocket& socket = start();
  EXPECT_EQ(socket.method, "GET");
  EXPECT_EQ(socket.url, kUrl);
  EXPECT_EQ(socket.target, destination);
  EXPECT_EQ(socket.idleTimeout, 60s);
  EXPECT_TRUE(download.isDownloading());
  EXPECT_TRUE(download.progressTimerRunning());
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

TEST_F(package_download, a_refused_response_stops_the_transfer_and_leaves_no_partial_file) {
  struct Case {
    const char* name;
    std::int64_t status;
    HttpHeaders headers;
    const char* error;
  };
  const Case cases[] = {
      {"not found", 404, {{"Content-Length", "9"}}, "error: Error accessing URL: 404 | "},
      {"size differs", 200, {{"Content-Length", "999"}}, "error: The file size doesn't match | "},
      {"size not a number", 200, {{"Content-Length", "1e3"}}, "error: The file size doesn't match | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.calls.clear();
    start().headers(c.status, c.headers);
    ASSERT_FALSE(panel.calls.empty());
    EXPECT_EQ(panel.calls.back().rfind(c.error, 0), 0u) << panel.calls.back();
    expectEnded();
    EXPECT_FALSE(partialFileRemains());
  }
  EXPECT_EQ(panel.calls.back(), std::string("error: The file size doesn't match | Please contact Tarnwick as there may "
                                            "be a configuration error: ") + kUrl);
}

TEST_F(package_download, a_body_longer_than_the_package_is_cut_without_a_content_length) {
  FakeSocket& socket = start();
  socket.headers(200, {});
  socket.progress(600, 0);
  EXPECT_TRUE(download.isDownloading());
  socket.progress(1001, 0);
  expectEnded();
  EXPECT_FALSE(partialFileRemains());
  EXPECT_EQ(panel.calls.back().rfind("error: The file size doesn't match", 0), 0u);
}

TEST_F(package_download, a_connection_failure_ends_the_download_with_its_number_and_reason) {
  start().error(28, "Nothing arrived from the server for 60000 ms.");
  EXPECT_EQ(panel.calls.back(), "error: Unable to download new version | Nothing arrived from the server for 60000 ms.");
  EXPECT_EQ(log.back(), "YsUpdateEngineV9.downloader.Error 28 Nothing arrived from the server for 60000 ms.");
  expectEnded();
  EXPECT_FALSE(partialFileRemains());
}

TEST_F(package_download, cancel_offers_the_release_again_and_ends_the_transfer) {
  start().progress(10, 1000);
  download.cancel();
  expectEnded();
  EXPECT_FALSE(partialFileRemains());
  EXPECT_EQ(panel.calls.back(),
            "available layout: 2.0 is now available for this Mac. | 1 KB download. Current version is 1.0 (100).");
  EXPECT_EQ(log.back(), "Cancelling the download...");
  // Ticks after the end change nothing.
  const std::size_t calls = panel.calls.size();
  loop.advance(3s);
  EXPECT_EQ(panel.calls.size(), calls);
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

TEST_F(package_download, the_finished_file_goes_to_verification_with_the_final_address) {
  std::vector<std::string> received;
  download.fileReceived = [&](const std::string& url, const std::filesystem::path& file) {
    received.push_back(url + " " + file.string());
  };
  FakeSocket& socket = start();
  socket.headers(200, {{"Content-Length", "1000"}});
  socket.diskFile(200, std::string(1000, 'x'));
  EXPECT_THAT(received, ElementsAre(std::string(kUrl) + " " + destination.string()));
  EXPECT_FALSE(download.isDownloading());
  EXPECT_FALSE(download.progressTimerRunning());
  EXPECT_TRUE(partialFileRemains());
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

// A server that sends a byte now and then keeps no download going for ever:
// the whole transfer is bounded by the announced size at the floor rate.
TEST_F(package_download, the_whole_transfer_is_bounded_by_the_announced_size) {
  const struct {
    std::int64_t size;
    std::chrono::milliseconds limit;
  } cases[] = {
      {1000, 60061ms},
      {16 * 1024 * 1024, 60s + 1024s},
      {kMaximumPackageSize, 60s + 1024s * 1024},
      {0, 60s},
      {-5, 60s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    release.size = c.size;
    FakeSocket& socket = start();
    EXPECT_EQ(socket.totalTimeout, c.limit);
    EXPECT_EQ(socket.idleTimeout, 60s);
    download.cancel();
  }
}

// The program waits 60 s for a silent server; a shorter limit (the tests')
// holds only for a server on this computer.
TEST_F(package_download, a_shorter_stall_limit_holds_for_a_server_on_this_computer_only) {
  PackageDownload::Hooks shortened = hooks();
  shortened.idleTimeout = 300ms;
  PackageDownload tested(shortened, panel);
  const struct {
    const char* url;
    std::chrono::milliseconds stall;
  } cases[] = {
      {"https://127.0.0.1:8443/Skelby-2.0.deb", 300ms},
      {"https://[::1]/Skelby-2.0.deb", 300ms},
      {kUrl, 60s},
      {"https://localhost/Skelby-2.0.deb", 60s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    release.url = c.url;
    tested.start(release, destination);
    EXPECT_EQ(network.last().idleTimeout, c.stall);
    tested.cancel();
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

// Closing the window during a download ends it with its partial file, the
// panel untouched; so does the download going with its window.
TEST_F(package_download, an_abandoned_download_leaves_no_partial_file) {
  start().progress(1, 1000);
  const std::size_t calls = panel.calls.size();
  download.abandon();
  expectEnded();
  EXPECT_FALSE(partialFileRemains());
  EXPECT_EQ(panel.calls.size(), calls);
  {
    PackageDownload going(hooks(), panel);
    going.start(release, destination);
    std::ofstream(destination) << "p";
  }
  EXPECT_TRUE(network.last().disconnected);
  EXPECT_FALSE(partialFileRemains());
  // A finished download keeps its file.
  start().diskFile(200, std::string(1000, 'x'));
  download.abandon();
  EXPECT_TRUE(partialFileRemains());
}
