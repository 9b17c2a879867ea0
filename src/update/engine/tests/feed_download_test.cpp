/*
 * Tests a DRAVFileSync against a local HTTPS test server whose certificate comes from a test
 * authority that the HTTP socket is told to trust. The fixture points the synchroniser at one feed
 * path and records each Error and complete callback as a line in `events`. It also accepts every
 * downloaded file through validateFile. synchronise() starts one sync into the cached feed file
 * and runs the loop until a new completion and a disconnection, so a test can then inspect the
 * cached file, its stored date and the server's request counts.
 */
#include "HttpsTestServer.h"
#include "IsolatedSettings.h"
#include "RunLoopUntil.h"
#include "TestKeys.h"
#include "corvane/HTTPSocket.h"
#include "update/install/ClassLibrarySockets.h"
#include "update/engine/DRAVFileSync.h"
#include "update/engine/KitFileStorage.h"
#include "FileContents.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <fstream>
#include <sstream>

using namespace update;
using skelby::test::CertificateAuthority;
using skelby::test::HttpsTestServer;
using Resource = HttpsTestServer::Resource;

namespace {

constexpr const char* kFeedPath = "/skelby/skelby1x.ysuf";
constexpr const char* kMonday = "Mon, 01 Jan 2024 10:00:00 GMT";
constexpr const char* kTuesday = "Tue, 02 Jan 2024 10:00:00 GMT";

using skelby::test::contentOf;

// A synchroniser of the cached feed with the feed on a test server, as the
// update window runs it: every downloaded copy is accepted.
class feed_download : public ::testing::Test {
 protected:
  void SetUp() override {
    // Trust is set for the whole process, so TearDown resets it to an empty list; otherwise later
    // tests would keep trusting this authority.
    crv::HTTPSocket::setTrustedCertificates(authority.writeCertificate(skelby::test::testRoot() / "test-ca.pem"));
    std::filesystem::create_directories(cacheFolder);
    sync.URL = server.url(kFeedPath);
    // Only the number goes into `events`, so sequences can be compared against HTTP statuses or
    // curl codes without depending on reason texts; the reason is kept apart in lastError.
    sync.Error = [this](const TransferFailure& failure) {
      events.push_back("Error " + std::to_string(failure.number));
      lastError = failure.reason;
    };
    sync.complete = [this] {
      events.push_back("complete");
      ++completions;
    };
    // Every file passes, so these tests exercise transfer and caching, not content checks.
    sync.validateFile = [](const std::filesystem::path&) { return true; };
  }
  void TearDown() override { crv::HTTPSocket::setTrustedCertificates({}); }

  // One synchronisation, until its `complete`.
  void synchronise() {
    // Remembering the count first makes the wait require a completion from this call, not one left
    // by an earlier sync; clearing `events` limits comparisons to this sync's callbacks.
    const int before = completions;
    events.clear();
    sync.syncWithFile(cachedFeed);
    ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return completions > before; }, std::chrono::seconds(20)));
    // Waiting for the disconnection as well means the next server change or sync cannot overlap a
    // request that is still open.
    ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return !sync.isConnected(); }));
  }

  void cacheGoodCopy() {
    server.serve(kFeedPath, {200, "good feed", kMonday});
    synchronise();
    ASSERT_EQ(contentOf(cachedFeed), "good feed");
  }

  // Exactly one entry means any extra file a download left beside the feed makes this false.
  bool onlyTheFeedIsCached() const {
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(cacheFolder)) ++entries;
    return entries == 1;
  }

  CertificateAuthority authority{"Skelby Test Authority"};
  // Declared after `authority` because members initialise in declaration order and the server's
  // certificate is issued by it.
  HttpsTestServer server{authority.issueForLoopback()};
  // The folder is named after the running test, so tests never share a cached feed.
  std::filesystem::path cacheFolder =
      skelby::test::testRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name() / "com.tarnwick.skelby";
  std::filesystem::path cachedFeed = cacheFolder / "skelby1x.ysuf";
  DRAVFileSync sync{classLibrarySockets(), std::make_shared<KitFileStorage>()};
  std::vector<std::string> events;
  std::string lastError;
  int completions = 0;
};

}  // namespace

TEST_F(feed_download, downloads_once_then_asks_only_whether_the_feed_changed) {
  server.serve(kFeedPath, {200, "feed one", kMonday});
  synchronise();
  EXPECT_EQ(contentOf(cachedFeed), "feed one");
  EXPECT_EQ(sync.localFileLastDate(), kMonday);

  synchronise();
  // With no stored date the first sync downloads straight away, so after two syncs the server has
  // seen one GET and only the second sync's HEAD.
  EXPECT_EQ(server.requests("HEAD", kFeedPath), 1);
  EXPECT_EQ(server.requests("GET", kFeedPath), 1) << "unchanged: no second download";

  // A later Last-Modified date makes the next HEAD lead to a second GET, after which the new date
  // is stored.
  server.serve(kFeedPath, {200, "feed two", kTuesday});
  synchronise();
  EXPECT_EQ(server.requests("GET", kFeedPath), 2);
  EXPECT_EQ(contentOf(cachedFeed), "feed two");
  EXPECT_EQ(sync.localFileLastDate(), kTuesday);
  EXPECT_TRUE(onlyTheFeedIsCached());
}

// Every failure of the server or the connection ends in `complete` with the
// good copy and its date left as they were, and no download left over.
TEST_F(feed_download, a_failing_server_or_connection_keeps_the_good_copy) {
  cacheGoodCopy();
  const struct {
    const char* what;
    Resource resource;
    std::int64_t error;
  } cases[] = {
      {"not found", {404, "gone", kTuesday}, 404},
      {"server error", {500, "broken", kTuesday}, 500},
      {"connection dropped halfway", {200, std::string(40000, 'z'), kTuesday, HttpsTestServer::Delivery::DropHalfway},
       CURLE_PARTIAL_FILE},
  };
  // The cases run in turn on the same fixture, so each one also checks that the previous failure
  // left nothing behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.serve(kFeedPath, c.resource);
    synchronise();
    // Status failures report the HTTP status, while the body cut off halfway reports curl's
    // partial-file code; either way `complete` follows.
    EXPECT_EQ(events, (std::vector<std::string>{"Error " + std::to_string(c.error), "complete"}));
    EXPECT_EQ(contentOf(cachedFeed), "good feed");
    EXPECT_EQ(sync.localFileLastDate(), kMonday);
    EXPECT_TRUE(onlyTheFeedIsCached());
  }
  // Holds the reason from the last case only.
  EXPECT_EQ(lastError.empty(), false);
}

TEST_F(feed_download, servers_that_cannot_be_trusted_are_refused_and_the_good_copy_stays) {
  cacheGoodCopy();
  CertificateAuthority stranger("Somebody Else's Authority");
  HttpsTestServer untrusted(stranger.issueForLoopback());
  // Issued by the trusted authority but for another host name, so it fails on the name, whereas
  // `untrusted` fails on its issuer.
  HttpsTestServer otherHost(authority.issue({"updates.other.test"}, {}));
  for (HttpsTestServer* impostor : {&untrusted, &otherHost}) {
    impostor->serve(kFeedPath, {200, "an impostor's feed", kTuesday});
    sync.URL = impostor->url(kFeedPath);
    // No date on the copy: the synchroniser goes straight for the download.
    std::filesystem::remove(cachedFeed);
    std::ofstream(cachedFeed) << "good feed";
    synchronise();
    EXPECT_EQ(events, (std::vector<std::string>{"Error " + std::to_string(CURLE_PEER_FAILED_VERIFICATION), "complete"}))
        << lastError;
    EXPECT_EQ(contentOf(cachedFeed), "good feed");
    // The refusal happens during the TLS handshake, before any request reaches the impostor.
    EXPECT_EQ(impostor->requests("GET", kFeedPath), 0) << "nothing was asked of the impostor";
  }
}

// A flush while a response is still on its way abandons that request: when
// the server answers at last, nothing of it reaches the new synchronisation.
TEST_F(feed_download, a_request_abandoned_by_a_flush_never_reports) {
  server.serve(kFeedPath, {200, "late feed", kMonday, HttpsTestServer::Delivery::HoldUntilReleased});
  sync.syncWithFile(cachedFeed);
  // The flush must land while the response is held open, mid-request.
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return server.isHolding(); }));
  sync.flushCache();
  server.releaseHeld();
  // Gives the released late response time to arrive; `events` must stay empty even so.
  skelby::test::runFoundationLoopFor(std::chrono::milliseconds(300));
  EXPECT_EQ(events, std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(cachedFeed));

  server.serve(kFeedPath, {200, "fresh feed", kTuesday});
  synchronise();
  // Only `complete`: no Error from the abandoned request leaks into this sync.
  EXPECT_EQ(events, std::vector<std::string>{"complete"});
  EXPECT_EQ(contentOf(cachedFeed), "fresh feed");
}

TEST_F(feed_download, a_signed_feed_arrives_byte_for_byte_and_verifies) {
  const std::string feed = R"({"bundleIdentifier":"com.tarnwick.skelby","f":9,"items":[]})";
  const Bytes signedPayload = test::signedFeed(feed);
  server.serve(kFeedPath, {200, std::string(signedPayload.begin(), signedPayload.end()), kMonday});
  synchronise();
  const std::string cached = contentOf(cachedFeed);
  const std::string key = test::feedKey().publicKeyHex();
  // The key is set only now because validateFile already accepted the download; validateSignedData
  // checks the cached bytes and hands back the inner feed text.
  sync.signingPublicKey = Bytes(key.begin(), key.end());
  Bytes content;
  std::string message;
  EXPECT_TRUE(sync.validateSignedData(Bytes(cached.begin(), cached.end()), content, message)) << message;
  EXPECT_EQ(std::string(content.begin(), content.end()), feed);
}
