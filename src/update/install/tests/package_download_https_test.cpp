#include "HttpsTestServer.h"
#include "IsolatedSettings.h"
#include "RecordingDownloadPanel.h"
#include "RunLoopUntil.h"
#include "corvane/HTTPSocket.h"
#include "services/MainLoopTimer.h"
#include "update/install/ClassLibrarySockets.h"
#include "update/install/PackageDownload.h"
#include "FileContents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include <fstream>

using namespace update;
using namespace std::chrono_literals;
using skelby::test::CertificateAuthority;
using skelby::test::HttpsTestServer;
using update::test::RecordingDownloadPanel;
using Resource = HttpsTestServer::Resource;

namespace {

constexpr const char* kPackagePath = "/skelby/Skelby-2.0.deb";

using skelby::test::contentOf;

// A package downloaded from a test server through the program's sockets,
// with the stall limit short enough for a test.
class package_download_https : public ::testing::Test {
 protected:
  void SetUp() override {
    crv::HTTPSocket::setTrustedCertificates(authority.writeCertificate(skelby::test::testRoot() / "test-ca.pem"));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { crv::HTTPSocket::setTrustedCertificates({}); }

  PackageDownload::Hooks hooks() {
    PackageDownload::Hooks made;
    made.sockets = classLibrarySockets();
    made.makeTimer = services::mainLoopTimers();
    made.log = [this](const std::string& line) { log.push_back(line); };
    made.currentVersion = [] { return "1.0"; };
    made.idleTimeout = 300ms;
    return made;
  }

  // Downloads the package served at `url` until it arrives or fails.
  void downloadFrom(const std::string& url, std::int64_t size) {
    ReleasePackage release;
    release.url = url;
    release.size = size;
    release.version = "2.0";
    download.fileReceived = [this](const std::string& finalUrl, const std::filesystem::path& file) {
      received.push_back(finalUrl + " " + file.string());
    };
    download.start(release, destination);
    ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return !download.isDownloading(); }, 20s));
  }

  std::string lastError() const {
    const std::vector<std::string> errors = panel.callsStartingWith("error:");
    return errors.empty() ? "" : errors.back();
  }

  CertificateAuthority authority{"Skelby Test Authority"};
  HttpsTestServer server{authority.issueForLoopback()};
  std::filesystem::path folder = skelby::test::testRoot() / "downloads";
  std::filesystem::path destination = folder / "Skelby-2.0.deb";
  RecordingDownloadPanel panel;
  std::vector<std::string> log;
  std::vector<std::string> received;
  PackageDownload download{hooks(), panel};
};

}  // namespace

TEST_F(package_download_https, writes_the_package_into_the_file_asking_for_no_compressed_encoding) {
  const std::string package(300000, 'p');
  server.serve(kPackagePath, {200, package});
  downloadFrom(server.url(kPackagePath), static_cast<std::int64_t>(package.size()));
  EXPECT_THAT(received, ::testing::ElementsAre(server.url(kPackagePath) + " " + destination.string()));
  EXPECT_EQ(contentOf(destination), package);
  EXPECT_EQ(server.requestHeader(kPackagePath, "Accept-Encoding"), std::nullopt);
  EXPECT_THAT(log, ::testing::Contains("Content-Length\t300000"));
  EXPECT_THAT(panel.calls, ::testing::Contains("bar 0"));
  EXPECT_THAT(panel.calls, ::testing::Contains("bar 100"));
  EXPECT_FALSE(download.progressTimerRunning());
}

TEST_F(package_download_https, refused_transfers_leave_no_file) {
  CertificateAuthority stranger("Somebody Else's Authority");
  HttpsTestServer untrusted(stranger.issueForLoopback());
  untrusted.serve(kPackagePath, {200, "package"});
  server.serve("/moved", {302, "", std::nullopt, HttpsTestServer::Delivery::Whole,
                          "http://127.0.0.1:1" + std::string(kPackagePath)});
  server.serve("/stalls", {200, std::string(1000, 's'), std::nullopt, HttpsTestServer::Delivery::HoldUntilReleased});
  server.serve("/gone", {404, "not here either"});
  const struct {
    const char* what;
    std::string url;
    std::string error;
  } cases[] = {
      {"untrusted certificate", untrusted.url(kPackagePath),
       "error: Unable to download new version | SSL certificate problem: "},
      {"redirected to http", server.url("/moved"),
       "error: Unable to download new version | The server sent us to an address that is not secure (not https)."},
      {"stalled", server.url("/stalls"),
       "error: Unable to download new version | Nothing arrived from the server for 300 ms."},
      {"not found", server.url("/gone"), "error: Error accessing URL: 404 | " + server.url("/gone")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    downloadFrom(c.url, c.what == std::string("stalled") ? 1000 : 7);
    EXPECT_EQ(lastError().rfind(c.error, 0), 0u) << lastError();
    EXPECT_FALSE(std::filesystem::exists(destination));
    EXPECT_TRUE(received.empty());
  }
}
