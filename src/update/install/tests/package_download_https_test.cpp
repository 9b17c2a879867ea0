/*
 * Downloads a package from a local HTTPS test server through the program's real sockets, file
 * replacement and main-loop timers, over a file the user already had in the chosen place. The
 * fixture trusts the test authority for each test, checks a downloaded file by comparing it whole
 * with `expected`, and records log lines, panel calls and received files. Each test starts a
 * download, runs the main loop until it stops, then checks the destination: replaced with its
 * permissions kept on success, unchanged after a cancel, a refused transfer or a full disk, with
 * nothing of the transfer left beside it.
 */
#include "FileContents.h"
#include "HttpsTestServer.h"
#include "IsolatedSettings.h"
#include "RecordingDownloadPanel.h"
#include "RunLoopUntil.h"
#include "SmallVolume.h"
#include "corvane/HTTPSocket.h"
#include "services/MainLoopTimer.h"
#include "update/install/ClassLibrarySockets.h"
#include "update/install/KitReplacingFiles.h"
#include "update/install/PackageDownload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace update;
using namespace std::chrono_literals;
using skelby::test::CertificateAuthority;
using skelby::test::contentOf;
using skelby::test::HttpsTestServer;
using update::test::RecordingDownloadPanel;
using Delivery = HttpsTestServer::Delivery;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPackagePath = "/skelby/Skelby-2.0.deb";
constexpr const char* kUsersFile = "the user's file";

// A package downloaded from a test server through the program's sockets and
// files, over a file the user had in the chosen place, with the stall limit
// short enough for a test.
class package_download_https : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test authority is trusted before any socket connects; TearDown clears it so that other
    // tests do not trust it.
    crv::HTTPSocket::setTrustedCertificates(authority.writeCertificate(skelby::test::testRoot() / "test-ca.pem"));
    fs::create_directories(folder);
    std::ofstream(destination) << kUsersFile;
    // The success test checks that this mode survives the replacement.
    fs::permissions(destination, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    download.verify = [this](const fs::path& file) -> base::Result<void> {
      if (contentOf(file) != expected) return base::Error("\"" + file.filename().string() + "\" is not the package.");
      return {};
    };
    // One line per delivered file, "address path"; every failing case expects none.
    download.fileReceived = [this](const std::string& finalUrl, const fs::path& file) {
      received.push_back(finalUrl + " " + file.string());
    };
  }
  void TearDown() override { crv::HTTPSocket::setTrustedCertificates({}); }

  PackageDownload::Hooks hooks() {
    PackageDownload::Hooks made;
    made.sockets = classLibrarySockets();
    made.files = std::make_shared<KitReplacingFiles>();
    made.makeTimer = services::mainLoopTimers();
    made.microseconds = &services::mainLoopMicroseconds;
    made.log = [this](const std::string& line) { log.push_back(line); };
    made.currentVersion = [] { return "1.0"; };
    // One second, so the "silent" and "stopped halfway" cases expect "for 1 second" in their
    // messages.
    made.stallLimit = 1000ms;
    return made;
  }

  void startFrom(const std::string& url, std::int64_t size, const fs::path& into) {
    ReleasePackage release;
    release.url = url;
    release.size = size;
    release.version = "2.0";
    download.start(release, into);
  }
  void startFrom(const std::string& url, std::int64_t size) { startFrom(url, size, destination); }

  // Downloads the package served at `url` until it arrives or fails.
  void downloadFrom(const std::string& url, std::int64_t size) {
    startFrom(url, size);
    // Sockets and timers run on the main loop, so it is run here until the download stops, for at
    // most 20 seconds.
    ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return !download.isDownloading(); }, 20s));
  }

  std::string lastError() const {
    const std::vector<std::string> errors = panel.callsStartingWith("error:");
    // The panel is shared across a test's cases, so the last error line is the newest one; empty
    // when none was shown.
    return errors.empty() ? "" : errors.back();
  }

  // Only the destination lies in its folder: nothing of a transfer is left beside it.
  bool onlyTheDestinationIsLeft() const {
    std::vector<fs::path> items;
    for (const auto& entry : fs::directory_iterator(folder)) items.push_back(entry.path());
    // Any partial folder or file left by a transfer makes the listing differ from the destination
    // alone.
    return items == std::vector<fs::path>{destination};
  }

  CertificateAuthority authority{"Skelby Test Authority"};
  HttpsTestServer server{authority.issueForLoopback()};
  fs::path folder = skelby::test::testRoot() / "downloads";
  fs::path destination = folder / "Skelby-2.0.deb";
  std::string expected;  // what the verification takes for the package
  RecordingDownloadPanel panel;
  std::vector<std::string> log;
  std::vector<std::string> received;
  // Members are built in declaration order, so the panel and log exist before the download is made
  // from them.
  PackageDownload download{hooks(), panel};
};

}  // namespace

TEST_F(package_download_https, a_verified_package_replaces_the_users_file_keeping_its_permissions) {
  // With a size of 300000, progress runs from 0 to 300000/300000, shown as "bar 0" and "bar 100".
  const std::string package(300000, 'p');
  expected = package;
  server.serve(kPackagePath, {200, package});
  downloadFrom(server.url(kPackagePath), static_cast<std::int64_t>(package.size()));
  EXPECT_THAT(received, ::testing::ElementsAre(server.url(kPackagePath) + " " + destination.string()));
  EXPECT_EQ(contentOf(destination), package);
  EXPECT_EQ(fs::status(destination).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(onlyTheDestinationIsLeft());
  EXPECT_EQ(server.requestHeader(kPackagePath, "Accept-Encoding"), std::nullopt);
  // The response's length is logged as its header name, a tab and its value.
  EXPECT_THAT(log, ::testing::Contains("Content-Length\t300000"));
  EXPECT_THAT(panel.calls, ::testing::Contains("bar 0"));
  EXPECT_THAT(panel.calls, ::testing::Contains("bar 100"));
  EXPECT_FALSE(download.progressTimerRunning());
}

// "Download this update..." over a file the user agreed to replace, then
// Cancel while the package is halfway: the user's file is as it was.
TEST_F(package_download_https, cancel_halfway_leaves_the_users_file_as_it_was) {
  server.serve(kPackagePath, {200, std::string(300000, 'p'), std::nullopt, Delivery::HoldHalfway});
  startFrom(server.url(kPackagePath), 300000);
  // Waits until some bytes have arrived, so the cancel comes during the transfer, which the server
  // holds at half.
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return download.counters().current > 0; }, 20s));
  download.cancel();
  EXPECT_EQ(contentOf(destination), kUsersFile);
  EXPECT_TRUE(onlyTheDestinationIsLeft());
  // Lets the held response finish once the checks are done.
  server.releaseHeld();
}

TEST_F(package_download_https, refused_transfers_leave_the_users_file_as_it_was) {
  CertificateAuthority stranger("Somebody Else's Authority");
  HttpsTestServer untrusted(stranger.issueForLoopback());
  untrusted.serve(kPackagePath, {200, "package"});
  // The expected message is the one about http, so the redirect is refused for its scheme, not for
  // failing to connect to port 1.
  server.serve("/moved", {302, "", std::nullopt, Delivery::Whole, "http://127.0.0.1:1" + std::string(kPackagePath)});
  server.serve("/silent", {200, std::string(1000, 's'), std::nullopt, Delivery::HoldUntilReleased});
  server.serve("/trickles", {200, std::string(100000, 't'), std::nullopt, Delivery::HoldHalfway});
  server.serve("/gone", {404, "not here either"});
  server.serve("/other", {200, "another package"});
  // "package" is 7 bytes and "another package" 15, each matching its case's size, so only
  // verification rejects the last case.
  expected = "package";
  const struct {
    const char* what;
    std::string url;
    std::int64_t size;
    std::string error;
  } cases[] = {
      {"untrusted certificate", untrusted.url(kPackagePath), 7,
       "error: Unable to download new version | SSL certificate problem: "},
      {"redirected to http", server.url("/moved"), 7,
       "error: Unable to download new version | The server sent us to an address that is not secure (not https)."},
      {"silent", server.url("/silent"), 1000,
       "error: Unable to download new version | Nothing arrived from the server for 1 second. Try again later, or on "
       "another network."},
      // Half of the body, then nothing: less than the floor's 1 KiB in the second that follows.
      {"stopped halfway", server.url("/trickles"), 100000,
       "error: Unable to download new version | Nothing arrived from the server for 1 second. "},
      {"not found", server.url("/gone"), 7, "error: Error accessing URL: 404 | " + server.url("/gone")},
      {"not the package", server.url("/other"), 15,
       "error: Unable to validate the downloaded file | \"Skelby-2.0.deb\" is not the package."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    downloadFrom(c.url, c.size);
    // rfind from position 0 is a starts-with check, so messages whose ends vary are matched by
    // their beginning.
    EXPECT_EQ(lastError().rfind(c.error, 0), 0u) << lastError();
    EXPECT_EQ(contentOf(destination), kUsersFile);
    // Cases share one folder, so anything a failed case leaves would also fail the cases after it.
    EXPECT_TRUE(onlyTheDestinationIsLeft());
    EXPECT_TRUE(received.empty());
  }
}

// A disk that fills up before the package is whole: the download says that
// the disk is full, and where, and the user's file there stays as it was,
// with nothing of the transfer beside it.
TEST_F(package_download_https, a_disk_that_fills_up_says_so_and_where) {
  // A 256 KiB volume for a 1 MiB package, so writing runs out of room before the package is whole.
  const skelby::test::SmallVolume volume(256 * 1024);
  if (!volume.made()) GTEST_SKIP() << "no small volume: " << volume.whyNot();
  const fs::path usersFile = volume.folder() / "Skelby-2.0.deb";
  std::ofstream(usersFile) << kUsersFile;
  const std::string package(1024 * 1024, 'p');
  expected = package;
  server.serve(kPackagePath, {200, package});
  // The destination lies on the small volume, so the download is written there.
  startFrom(server.url(kPackagePath), static_cast<std::int64_t>(package.size()), usersFile);
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return !download.isDownloading(); }, 20s));
  EXPECT_EQ(lastError(), "error: Unable to download new version | The disk is full: there is no room for the "
                         "download in \"" + volume.folder().string() + "\". Make room there and try again.");
  EXPECT_EQ(contentOf(usersFile), kUsersFile);
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(volume.folder())) left.push_back(entry.path());
  // Only the user's file remains on the volume.
  EXPECT_EQ(left, std::vector<fs::path>{usersFile});
  EXPECT_TRUE(received.empty());
}
