#include "EngineTestSupport.h"
#include "FileContents.h"
#include "Fixtures.h"
#include "HttpsTestServer.h"
#include "IsolatedSettings.h"
#include "RunLoopUntil.h"
#include "TestKeys.h"
#include "corvane/HTTPSocket.h"
#include "update/install/ClassLibrarySockets.h"
#include "update/engine/KitFileStorage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace update;
using skelby::test::CertificateAuthority;
using skelby::test::HttpsTestServer;
using update::test::CheckWindow;
using update::test::EngineWorld;

namespace {

constexpr const char* kCheckFeedPath = "/skelby/skelby1x.ysuf";

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Whole checks, from the menu item's checkNow to the chosen release, against
// an HTTPS server of the test's own.
class check : public ::testing::Test {
 protected:
  void SetUp() override {
    crv::HTTPSocket::setTrustedCertificates(authority.writeCertificate(skelby::test::testRoot() / "test-ca.pem"));
    ys.signingPublicKey = test::feedKey().publicKeyHex();
    ys.updateFileURLDefault = server.url(kCheckFeedPath);
  }
  void TearDown() override { crv::HTTPSocket::setTrustedCertificates({}); }

  // A check the user asks for in a fresh window; answers that window once
  // its synchronisation is over.
  std::shared_ptr<CheckWindow> checkNow() {
    world.windows.clear();
    ys.checkNow();
    std::shared_ptr<CheckWindow> window = world.windows.back();
    EXPECT_TRUE(skelby::test::runFoundationLoopUntil([&] { return window->completions > 0; }, std::chrono::seconds(20)));
    return window;
  }

  std::string cachedFeed() const { return skelby::test::contentOf(world.caches / "skelby1x.ysuf"); }

  static constexpr const char* kMissingFileError = "displayError Failed to receive update data; Local file doesn't exist";
  static bool shows(const CheckWindow& window, const std::string& call) {
    return std::find(window.calls.begin(), window.calls.end(), call) != window.calls.end();
  }

  CertificateAuthority authority{"Skelby Test Authority"};
  HttpsTestServer server{authority.issueForLoopback()};
  EngineWorld world{skelby::test::testRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    classLibrarySockets(), std::make_shared<KitFileStorage>()};
  YsUpdateEngineV9 ys{world.services()};
  const std::string feed = test::fixture("feed_one_newer_release.json");
};

}  // namespace

TEST_F(check, a_signed_feed_from_the_server_offers_its_newer_release) {
  server.serve(kCheckFeedPath, {200, text(test::signedFeed(feed)), "Mon, 06 May 2024 10:00:00 GMT"});
  const auto window = checkNow();
  ASSERT_TRUE(window->currentUpdate);
  EXPECT_EQ((*window->currentUpdate)["v"], "1.2");
  EXPECT_EQ(window->calls.front(), "progressTitle Checking for updates...");
  EXPECT_TRUE(window->calls.back().starts_with("showUpdate 1.2 is available for this Mac.; ")) << window->calls.back();
  const auto log = test::messagesOf(ys);
  EXPECT_NE(std::find(log.begin(), log.end(), "Item 1 available"), log.end());
}

// Each try is refused with its reason, and no release is offered.
TEST_F(check, feeds_and_keys_that_do_not_verify_are_refused) {
  Bytes badSignature = test::signedFeed(feed);
  badSignature[5] = badSignature[5] == '0' ? '1' : '0';
  Bytes altered = test::signedFeed(feed);
  const std::string newer = "\"v\":\"1.2\"";
  const std::size_t version = text(altered).find(newer);
  altered[version + 6] = '9';  // 1.9, which the publisher never signed
  const struct {
    const char* what;
    Bytes served;
    std::string engineKey;
    const char* shown;
  } tries[] = {
      {"a bad signature", badSignature, test::feedKey().publicKeyHex(),
       "displayError Failed to validate update data; Data verification failed"},
      {"a signature by another key", test::signedFeed(feed, test::otherKey()), test::feedKey().publicKeyHex(),
       "displayError Failed to validate update data; Data verification failed"},
      {"a feed altered after signing", altered, test::feedKey().publicKeyHex(),
       "displayError Failed to validate update data; Data verification failed"},
      {"a key that is not RSA", test::signedFeed(feed), test::makeEcKey().publicKeyHex(),
       "displayError Failed to validate update data; DRAV Key failed to validate"},
      {"an RSA key shorter than 2048 bits", test::signedFeed(feed, test::makeRsaKey(1024)),
       test::makeRsaKey(1024).publicKeyHex(), "displayError Failed to validate update data; DRAV Key failed to validate"},
  };
  for (const auto& t : tries) {
    SCOPED_TRACE(t.what);
    server.serve(kCheckFeedPath, {200, text(t.served), std::nullopt});
    ys.signingPublicKey = t.engineKey;
    const auto window = checkNow();
    EXPECT_TRUE(shows(*window, t.shown));
    EXPECT_FALSE(window->currentUpdate);
  }
}

// A server that cannot be trusted is refused before anything is asked of it;
// the check then goes on with the copy of the last good check.
TEST_F(check, an_untrusted_server_is_refused_and_the_good_copy_is_used) {
  server.serve(kCheckFeedPath, {200, text(test::signedFeed(feed)), "Mon, 06 May 2024 10:00:00 GMT"});
  ASSERT_TRUE(checkNow()->currentUpdate);
  const std::string good = cachedFeed();

  CertificateAuthority stranger("Somebody Else's Authority");
  HttpsTestServer untrusted(stranger.issueForLoopback());
  HttpsTestServer otherHost(authority.issue({"updates.other.test"}, {}));
  for (HttpsTestServer* impostor : {&untrusted, &otherHost}) {
    impostor->serve(kCheckFeedPath, {200, text(test::signedFeed("{}")), "Tue, 07 May 2024 10:00:00 GMT"});
    ys.updateFileURLDefault = impostor->url(kCheckFeedPath);
    const auto window = checkNow();
    const auto refused = std::find_if(window->calls.begin(), window->calls.end(), [](const std::string& call) {
      return call.starts_with("displayError Unable to check for new version; SSL");
    });
    EXPECT_NE(refused, window->calls.end());
    // The socket's number goes to the log, not to the user.
    const auto log = test::messagesOf(ys);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
      return line.starts_with("fileSync.Error 60 SSL");
    }));
    EXPECT_EQ(cachedFeed(), good);
    ASSERT_TRUE(window->currentUpdate) << "the previous copy still offers its release";
    EXPECT_EQ(impostor->requests("HEAD", kCheckFeedPath) + impostor->requests("GET", kCheckFeedPath), 0);
  }
}

// With no copy at hand, the failed download's own error stays the check's
// outcome: no missing-file message takes its place.
TEST_F(check, without_any_copy_a_failed_first_check_keeps_its_own_error) {
  server.serve(kCheckFeedPath, {500, "down for maintenance", std::nullopt});
  const auto window = checkNow();
  EXPECT_TRUE(shows(*window, "displayError Unable to check for new version; 500 " + server.url(kCheckFeedPath)));
  EXPECT_FALSE(shows(*window, kMissingFileError));
}

// A download that fails its signature, or carries none, never takes the place
// of the good copy: the failure is shown, and the good copy with its date is
// what the check goes on with.
TEST_F(check, a_refused_download_keeps_the_good_copy_and_its_date) {
  server.serve(kCheckFeedPath, {200, text(test::signedFeed(feed)), "Mon, 06 May 2024 10:00:00 GMT"});
  ASSERT_TRUE(checkNow()->currentUpdate);
  const std::string good = cachedFeed();
  Bytes tampered = test::signedFeed(feed);
  tampered[tampered.size() - 3] ^= 1;
  for (const std::string& served : {text(tampered), feed}) {
    server.serve(kCheckFeedPath, {200, served, "Tue, 07 May 2024 10:00:00 GMT"});
    const auto window = checkNow();
    EXPECT_TRUE(std::any_of(window->calls.begin(), window->calls.end(), [](const std::string& call) {
      return call.starts_with("displayError Failed to validate update data; ");
    }));
    EXPECT_EQ(cachedFeed(), good);
    EXPECT_EQ(window->fileSync().localFileLastDate(), "Mon, 06 May 2024 10:00:00 GMT");
    EXPECT_FALSE(shows(*window, "showNoUpdates No updates available at this time"));
    EXPECT_TRUE(window->currentUpdate) << "the good copy still offers its release";
  }
}

// A server that stops sending, or sends too much, ends the check with an
// error in the user's words (how long the server was waited for, in
// seconds); nothing of it is kept, and the error is the check's outcome.
TEST_F(check, a_stalled_or_oversized_feed_ends_the_check_with_its_error) {
  world.feedLimits = TransferLimits{std::chrono::seconds(1), std::chrono::seconds(20), kFeedMaxBytes};
  server.serve(kCheckFeedPath, {200, text(test::signedFeed(feed)), "Mon, 06 May 2024 10:00:00 GMT",
                           skelby::test::HttpsTestServer::Delivery::HoldUntilReleased});
  {
    const auto stalled = checkNow();
    EXPECT_TRUE(std::any_of(stalled->calls.begin(), stalled->calls.end(), [](const std::string& call) {
      return call == "displayError Unable to check for new version; Nothing arrived from the server for 1 second. "
                     "Try again later, or on another network.";
    }));
    EXPECT_FALSE(shows(*stalled, kMissingFileError));
    server.releaseHeld();
  }  // the next check runs in a window of its own
  world.feedLimits.reset();  // the program's own limits: no idle time-out on a busy machine

  server.serve(kCheckFeedPath, {200, std::string(static_cast<std::size_t>(kFeedMaxBytes) + 1, 'x'),
                           "Mon, 06 May 2024 10:00:00 GMT"});
  const auto oversized = checkNow();
  EXPECT_TRUE(shows(*oversized, "displayError Unable to check for new version; The response is larger than " +
                                    std::to_string(kFeedMaxBytes) + " bytes"));
  EXPECT_FALSE(std::filesystem::exists(world.caches / "skelby1x.ysuf"));
  for (const auto& entry : std::filesystem::directory_iterator(world.caches)) ADD_FAILURE() << entry.path();
}

// Check Again after a failed check asks the server again: the copy at hand is
// no answer of the server's, and "No updates" never follows a failure. Once
// the server is back, its answer is what the check shows.
TEST_F(check, check_again_after_a_failed_check_asks_the_server_again) {
  std::string nothingFits = feed;
  nothingFits.replace(nothingFits.find("x86_64"), 6, "ppc64");
  const Bytes sound = test::signedFeed(nothingFits);
  Bytes tampered = sound;
  tampered[tampered.size() - 3] ^= 1;
  const auto asked = [&] { return server.requests("HEAD", kCheckFeedPath) + server.requests("GET", kCheckFeedPath); };
  const struct {
    const char* what;
    HttpsTestServer::Resource served;
    const char* shown;
  } failures[] = {
      {"the server down", {500, "down for maintenance", std::nullopt}, "displayError Unable to check for new version; 500 "},
      {"a tampered feed", {200, text(tampered), "Tue, 07 May 2024 10:00:00 GMT"},
       "displayError Failed to validate update data; "},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    server.serve(kCheckFeedPath, {200, text(sound), "Mon, 06 May 2024 10:00:00 GMT"});
    ASSERT_TRUE(shows(*checkNow(), "showNoUpdates No updates available at this time"));

    server.serve(kCheckFeedPath, failure.served);
    const auto window = checkNow();
    const auto checkAgain = [&] {
      window->calls.clear();
      const int before = asked();
      const int completed = window->completions;
      window->run();
      EXPECT_TRUE(skelby::test::runFoundationLoopUntil([&] { return window->completions > completed; },
                                                       std::chrono::seconds(20)));
      EXPECT_GT(asked(), before);
    };
    for (int again = 0; again < 2; ++again) {
      SCOPED_TRACE(again == 0 ? "the failed check" : "Check Again");
      if (again > 0) checkAgain();
      EXPECT_TRUE(std::any_of(window->calls.begin(), window->calls.end(),
                              [&](const std::string& call) { return call.starts_with(failure.shown); }));
      EXPECT_FALSE(shows(*window, "showNoUpdates No updates available at this time"));
    }
    server.serve(kCheckFeedPath, {200, text(sound), "Wed, 08 May 2024 10:00:00 GMT"});
    checkAgain();
    EXPECT_TRUE(shows(*window, "showNoUpdates No updates available at this time"));
  }
}

// A feed download cut off, by a new check or by its window going, leaves no
// partial copy in the caches folder.
TEST_F(check, a_feed_download_cut_off_leaves_no_partial_copy) {
  const auto onlyTheFeed = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(world.caches)) {
      names.push_back(entry.path().filename().string());
    }
    return names == std::vector<std::string>{"skelby1x.ysuf"};
  };
  server.serve(kCheckFeedPath, {200, text(test::signedFeed(feed)), "Mon, 06 May 2024 10:00:00 GMT",
                           HttpsTestServer::Delivery::HoldHalfway});
  {
    world.windows.clear();
    ys.checkNow();
    ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return server.isHolding(); }, std::chrono::seconds(20)));
    // Check Again while the first copy is half written.
    const auto window = world.windows.back();
    server.serve(kCheckFeedPath, {200, text(test::signedFeed(feed)), "Mon, 06 May 2024 10:00:00 GMT"});
    window->run();
    ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return window->completions > 0; }, std::chrono::seconds(20)));
    EXPECT_TRUE(window->currentUpdate);
    EXPECT_TRUE(onlyTheFeed());
    server.releaseHeld();
  }
  // A newer copy (on a server that holds again); the window goes while it is half written.
  HttpsTestServer newer(authority.issueForLoopback());
  newer.serve(kCheckFeedPath, {200, text(test::signedFeed(feed)), "Tue, 07 May 2024 10:00:00 GMT",
                          HttpsTestServer::Delivery::HoldHalfway});
  ys.updateFileURLDefault = newer.url(kCheckFeedPath);
  world.windows.clear();
  ys.checkNow();
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return newer.isHolding(); }, std::chrono::seconds(20)));
  world.windows.clear();
  EXPECT_TRUE(onlyTheFeed());
  newer.releaseHeld();
}
