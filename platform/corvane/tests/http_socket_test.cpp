/*
 * Tests an HTTPS client socket against local test servers whose certificates a test authority
 * issues, and records each callback as a line of text in the order it fires. The fixture trusts
 * that authority before each test and clears the trust after. fetch sends one request and pumps
 * the Foundation run loop until a request-ending event arrives (for HEAD, any event). It then runs
 * a little longer and checks that the socket has disconnected. The tests compare the recorded
 * events and failures with libcurl's error codes for redirects, bodies written to files, dropped
 * or held connections, refused certificates, write failures and the socket's time and size bounds.
 */
#include "HttpsTestServer.h"
#include "IsolatedSettings.h"
#include "RunLoopUntil.h"
#include "SmallVolume.h"
#include "corvane/HTTPSocket.h"
#include "corvane/Timer.h"
#include "FileContents.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>

using skelby::test::CertificateAuthority;
using skelby::test::HttpsTestServer;

namespace {

// A socket whose events are written down in order.
struct Recorder {
  // The callbacks keep this Recorder's address, so it must stay in place while its socket can
  // still raise events. done is set only by Error, PageReceived and FileReceived, the events that
  // end a request.
  explicit Recorder(const std::shared_ptr<crv::HTTPSocket>& socket) {
    socket->Error = [this](const crv::HTTPSocket::Failure& f) {
      events.push_back("Error " + std::to_string(f.code));
      errorReason = f.reason;
      failure = f;
      done = true;
    };
    socket->HeadersReceived = [this](const std::string& url, std::int64_t status, const crv::HTTPSocket::Headers& h) {
      events.push_back("HeadersReceived " + std::to_string(status));
      finalURL = url;
      headers = h;
    };
    socket->PageReceived = [this](const std::string&, std::int64_t status, const std::string& content) {
      events.push_back("PageReceived " + std::to_string(status) + " " + content);
      done = true;
    };
    socket->FileReceived = [this](const std::string&, std::int64_t status, const std::filesystem::path&) {
      events.push_back("FileReceived " + std::to_string(status));
      done = true;
    };
    socket->ReceiveProgress = [this](std::int64_t received, std::int64_t total) {
      // Consecutive progress calls collapse into one entry, so the list does not depend on how
      // many chunks arrived; only the last counts are kept.
      if (events.empty() || events.back() != "ReceiveProgress") events.push_back("ReceiveProgress");
      lastReceived = received;
      lastTotal = total;
    };
  }

  // Looks the name up ignoring case, since header names are case-insensitive. It returns
  // "<absent>" so that a missing header compares like any other value.
  std::string header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
      if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return "<absent>";
  }

  std::vector<std::string> events;
  crv::HTTPSocket::Headers headers;
  std::string finalURL;
  std::string errorReason;
  crv::HTTPSocket::Failure failure;
  std::int64_t lastReceived = 0, lastTotal = 0;
  bool done = false;
};

class http_socket : public ::testing::Test {
 protected:
  // Trusts the test authority's certificate, written under the test root, for every test; TearDown
  // restores the empty list so no trust carries over.
  void SetUp() override {
    crv::HTTPSocket::setTrustedCertificates(authority.writeCertificate(skelby::test::testRoot() / "test-ca.pem"));
  }
  void TearDown() override { crv::HTTPSocket::setTrustedCertificates({}); }

  // Sends the request and runs the loop until the socket's last event.
  Recorder fetch(const std::string& method, const std::string& url,
                 const std::optional<std::filesystem::path>& file = std::nullopt) {
    auto socket = crv::HTTPSocket::create();
    Recorder recorder(socket);
    socket->SendRequest(method, url, file);
    EXPECT_TRUE(recorder.events.empty()) << "nothing is raised during SendRequest";
    // A HEAD response has no body, so the loop also stops at its first event; the 20 seconds bound
    // a hang.
    EXPECT_TRUE(skelby::test::runFoundationLoopUntil([&] { return recorder.done || (method == "HEAD" && !recorder.events.empty()); },
                                           std::chrono::seconds(20)));
    // The extra 20 ms lets any event raised after the final one reach the list, where the tests'
    // exact comparisons would catch it.
    skelby::test::runFoundationLoopFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(socket->IsConnected());
    return recorder;
  }

  // Members start in declaration order, so the authority exists before the server asks it for a
  // loopback certificate.
  CertificateAuthority authority{"Skelby Test Authority"};
  HttpsTestServer server{authority.issueForLoopback()};
};

using skelby::test::contentOf;

}  // namespace

TEST_F(http_socket, get_reports_headers_progress_then_the_body) {
  // The 100000 bytes may arrive in several chunks, yet progress collapses to one entry whose last
  // counts equal the whole length.
  server.serve("/feed", {200, std::string(100000, 'x'), "Tue, 02 Jan 2024 10:00:00 GMT"});
  const Recorder r = fetch("GET", server.url("/feed"));
  ASSERT_EQ(r.events.size(), 3u);
  EXPECT_EQ(r.events[0], "HeadersReceived 200");
  EXPECT_EQ(r.events[1], "ReceiveProgress");
  EXPECT_EQ(r.events[2], "PageReceived 200 " + std::string(100000, 'x'));
  EXPECT_EQ(r.header("last-modified"), "Tue, 02 Jan 2024 10:00:00 GMT");
  EXPECT_EQ(r.lastReceived, 100000);
  EXPECT_EQ(r.lastTotal, 100000);
  EXPECT_EQ(r.finalURL, server.url("/feed"));
}

TEST_F(http_socket, head_reports_only_headers_and_a_missing_page_is_a_status) {
  server.serve("/feed", {200, "body", "Mon, 01 Jan 2024 00:00:00 GMT"});
  // A HEAD request gets exactly one event. Content-Length still gives the body's 4 bytes, and the
  // server's counts show that no GET was sent.
  const Recorder head = fetch("HEAD", server.url("/feed"));
  EXPECT_EQ(head.events, std::vector<std::string>{"HeadersReceived 200"});
  EXPECT_EQ(head.header("Last-Modified"), "Mon, 01 Jan 2024 00:00:00 GMT");
  EXPECT_EQ(head.header("Content-Length"), "4");
  EXPECT_EQ(server.requests("HEAD", "/feed"), 1);
  EXPECT_EQ(server.requests("GET", "/feed"), 0);

  // A 404 is a status, not an error: the server's body for an unknown path arrives as a page.
  const Recorder missing = fetch("GET", server.url("/nothing"));
  EXPECT_EQ(missing.events, (std::vector<std::string>{"HeadersReceived 404", "ReceiveProgress", "PageReceived 404 not here"}));
}

TEST_F(http_socket, a_body_into_a_file_is_written_whole) {
  // With no third field the server sends no Last-Modified header, which the lookup reports as
  // absent.
  server.serve("/skelby1x.ysuf", {200, "[00]{\"f\":9}", std::nullopt});
  const auto file = skelby::test::testRoot() / "downloaded.ysuf";
  const Recorder r = fetch("GET", server.url("/skelby1x.ysuf"), file);
  EXPECT_EQ(r.events.back(), "FileReceived 200");
  EXPECT_EQ(contentOf(file), "[00]{\"f\":9}");
  EXPECT_EQ(r.header("Last-Modified"), "<absent>");
}

TEST_F(http_socket, follows_a_redirection_to_its_final_address) {
  // The 302 points at /new. Only the final response raises HeadersReceived, so the first event is
  // already the 200.
  server.serve("/old", {302, "", std::nullopt, HttpsTestServer::Delivery::Whole, server.url("/new")});
  server.serve("/new", {200, "moved", std::nullopt});
  const Recorder r = fetch("GET", server.url("/old"));
  EXPECT_EQ(r.events.front(), "HeadersReceived 200");
  EXPECT_EQ(r.events.back(), "PageReceived 200 moved");
  EXPECT_EQ(r.finalURL, server.url("/new"));
  EXPECT_EQ(r.header("Location"), "<absent>") << "only the final response's headers";
}

TEST_F(http_socket, a_connection_dropped_halfway_is_an_error) {
  // A body cut off halfway ends with libcurl's partial-file code, and its reason is shown on
  // failure.
  server.serve("/feed", {200, std::string(20000, 'y'), std::nullopt, HttpsTestServer::Delivery::DropHalfway});
  const Recorder r = fetch("GET", server.url("/feed"));
  EXPECT_EQ(r.events.back(), "Error " + std::to_string(CURLE_PARTIAL_FILE)) << r.errorReason;
}

// A held response does not hold the main loop: its timers keep running while
// the request waits, and a disconnected request raises nothing afterwards.
TEST_F(http_socket, a_slow_response_leaves_the_main_loop_running_and_can_be_disconnected) {
  server.serve("/slow", {200, "finally", std::nullopt, HttpsTestServer::Delivery::HoldUntilReleased});
  auto socket = crv::HTTPSocket::create();
  Recorder r(socket);
  socket->SendRequest("GET", server.url("/slow"));
  // Waits until the server holds the response, so the request is surely in flight before the timer
  // starts.
  ASSERT_TRUE(skelby::test::runFoundationLoopUntil([&] { return server.isHolding(); }));
  bool timerFired = false;
  crv::CallLater(10, [&] { timerFired = true; });
  EXPECT_TRUE(skelby::test::runFoundationLoopUntil([&] { return timerFired; }));
  EXPECT_TRUE(socket->IsConnected());
  // Disconnect comes before the release, so the body sent afterwards must reach no callback during
  // the 200 ms that follow.
  socket->Disconnect();
  server.releaseHeld();
  skelby::test::runFoundationLoopFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(r.done);
  EXPECT_TRUE(std::find(r.events.begin(), r.events.end(), "PageReceived 200 finally") == r.events.end());
}

TEST_F(http_socket, refuses_servers_it_cannot_trust_and_plain_http) {
  // Four refusals follow: an unknown authority, a certificate for another host, the test authority
  // no longer trusted, and plain http.
  CertificateAuthority stranger("Somebody Else's Authority");
  HttpsTestServer untrusted(stranger.issueForLoopback());
  untrusted.serve("/feed", {200, "x", std::nullopt});
  const Recorder unknownAuthority = fetch("GET", untrusted.url("/feed"));
  EXPECT_EQ(unknownAuthority.events, std::vector<std::string>{"Error " + std::to_string(CURLE_PEER_FAILED_VERIFICATION)});
  EXPECT_NE(unknownAuthority.errorReason.find("certificate"), std::string::npos) << unknownAuthority.errorReason;

  // This certificate names only another host, so the reason must mention the address that was
  // asked for.
  HttpsTestServer otherHost(authority.issue({"updates.other.test"}, {}));
  otherHost.serve("/feed", {200, "x", std::nullopt});
  const Recorder wrongHost = fetch("GET", otherHost.url("/feed"));
  EXPECT_EQ(wrongHost.events, std::vector<std::string>{"Error " + std::to_string(CURLE_PEER_FAILED_VERIFICATION)});
  EXPECT_NE(wrongHost.errorReason.find("127.0.0.1"), std::string::npos) << wrongHost.errorReason;

  crv::HTTPSocket::setTrustedCertificates({});
  server.serve("/feed", {200, "x", std::nullopt});
  const Recorder systemAuthorities = fetch("GET", server.url("/feed"));
  EXPECT_EQ(systemAuthorities.events.back(), "Error " + std::to_string(CURLE_PEER_FAILED_VERIFICATION))
      << "the system's authorities do not know the test's";

  std::string plain = server.url("/feed");
  // Replaces the five characters "https" with "http", keeping the host, port and path.
  plain.replace(0, 5, "http");
  const Recorder http = fetch("GET", plain);
  EXPECT_EQ(http.events, std::vector<std::string>{"Error " + std::to_string(CURLE_UNSUPPORTED_PROTOCOL)});
}

TEST_F(http_socket, a_file_that_cannot_be_written_is_an_error_raised_later) {
  // The missing folder shows only when the body is written, so it arrives as an Error event
  // carrying ENOENT after SendRequest has returned.
  const Recorder r = fetch("GET", server.url("/feed"), skelby::test::testRoot() / "no-such-folder" / "x");
  EXPECT_EQ(r.events, std::vector<std::string>{"Error " + std::to_string(CURLE_WRITE_ERROR)});
  EXPECT_NE(r.errorReason.find("no-such-folder"), std::string::npos);
  ASSERT_TRUE(r.failure.writeError);
  EXPECT_EQ(r.failure.writeError->errorNumber(), ENOENT);

  // A symbolic link in the file's place is not written through.
  const auto target = skelby::test::testRoot() / "someone's file";
  // The temporary stream writes and closes the file at the end of this statement, before the link
  // is made.
  std::ofstream(target) << "kept";
  const auto link = skelby::test::testRoot() / "link";
  std::filesystem::create_symlink(target, link);
  const Recorder linked = fetch("GET", server.url("/feed"), link);
  EXPECT_EQ(linked.events, std::vector<std::string>{"Error " + std::to_string(CURLE_WRITE_ERROR)});
  EXPECT_EQ(linked.errorReason, "Cannot write the file " + link.string() + ": it is a symbolic link");
  EXPECT_FALSE(linked.failure.writeError) << "a link in its place is no failure of the disk";
  EXPECT_EQ(contentOf(target), "kept");
}

// A body that its disk cannot hold ends the request with the system's reason,
// not libcurl's "Failure writing output to destination": the disk is full.
TEST_F(http_socket, a_body_its_disk_cannot_hold_fails_with_the_systems_reason) {
  // A 64 KiB volume cannot hold the 1 MiB body; where no such volume can be made, the test is
  // skipped.
  const skelby::test::SmallVolume volume(64 * 1024);
  if (!volume.made()) GTEST_SKIP() << "no small volume: " << volume.whyNot();
  server.serve("/package", {200, std::string(1024 * 1024, 'p'), std::nullopt});
  const auto file = volume.folder() / "package";
  const Recorder r = fetch("GET", server.url("/package"), file);
  EXPECT_EQ(r.events.back(), "Error " + std::to_string(CURLE_WRITE_ERROR)) << r.errorReason;
  ASSERT_TRUE(r.failure.writeError);
  EXPECT_EQ(r.failure.writeError->errorNumber(), ENOSPC);
  // The reason ends with the system's text for ENOSPC, and no bound is blamed.
  EXPECT_EQ(r.errorReason, "Cannot write the file " + file.string() + ": No space left on device");
  EXPECT_EQ(r.failure.limit, crv::HTTPSocket::Failure::Limit::None);
}

// A request that its own bounds end says which bound it was, so that the
// user can be told in their words how long the server was waited for.
TEST_F(http_socket, a_request_ended_by_its_bounds_says_which) {
  using Limit = crv::HTTPSocket::Failure::Limit;
  using Delivery = HttpsTestServer::Delivery;
  using namespace std::chrono_literals;
  // Each case sets only the bounds it tests and leaves the others at 0, which its expected limit
  // shows to mean no bound. The dropped case sets both timeouts yet blames neither, so a bound is
  // named only when it ended the request.
  const struct {
    const char* title;
    Delivery delivery;
    std::chrono::milliseconds idle, total;
    std::int64_t maxBody;
    std::int64_t code;
    Limit limit;
  } cases[] = {
      {"silent before its headers", Delivery::SilentUntilReleased, 300ms, 0ms, 0, CURLE_OPERATION_TIMEDOUT, Limit::Idle},
      {"silent halfway", Delivery::HoldHalfway, 300ms, 0ms, 0, CURLE_OPERATION_TIMEDOUT, Limit::Idle},
      {"longer than its whole time", Delivery::HoldHalfway, 0ms, 300ms, 0, CURLE_OPERATION_TIMEDOUT, Limit::Total},
      {"larger than its body may be", Delivery::Whole, 0ms, 0ms, 1000, CURLE_FILESIZE_EXCEEDED, Limit::Size},
      {"cut off by the server", Delivery::DropHalfway, 300ms, 20s, 0, CURLE_PARTIAL_FILE, Limit::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // A server of the case's own: a held response is let go only as it ends.
    HttpsTestServer caseServer(authority.issueForLoopback());
    // Every case serves 20000 bytes, so the 1000-byte maximum is passed and the size bound ends
    // that case.
    caseServer.serve("/feed", {200, std::string(20000, 'f'), std::nullopt, c.delivery});
    auto socket = crv::HTTPSocket::create();
    Recorder r(socket);
    socket->IdleTimeout = c.idle;
    socket->TotalTimeout = c.total;
    socket->MaxBodyBytes = c.maxBody;
    socket->SendRequest("GET", caseServer.url("/feed"));
    EXPECT_TRUE(skelby::test::runFoundationLoopUntil([&] { return r.done; }, std::chrono::seconds(20)));
    EXPECT_EQ(r.failure.code, c.code) << r.failure.reason;
    EXPECT_EQ(r.failure.limit, c.limit) << r.failure.reason;
    EXPECT_FALSE(r.failure.writeError);
  }
}

// Authorities named for tests vouch only for servers on this computer named
// by number; any other address keeps the system's authorities.
TEST_F(http_socket, test_authorities_for_loopback_servers_only) {
  // The ordinary trust list is emptied, so only the loopback setter can vouch for the server here.
  crv::HTTPSocket::setTrustedCertificates({});
  crv::HTTPSocket::setLoopbackTestCertificates(authority.writeCertificate(skelby::test::testRoot() / "loopback-ca.pem"));
  server.serve("/feed", {200, "served", std::nullopt});
  const Recorder loopback = fetch("GET", server.url("/feed"));
  EXPECT_EQ(loopback.events.back(), "PageReceived 200 served");
  // The same server by name: its certificate names "localhost" too, but
  // only the system's authorities are asked, and they do not know it.
  std::string byName = server.url("/feed");
  byName.replace(byName.find("127.0.0.1"), 9, "localhost");
  const Recorder named = fetch("GET", byName);
  EXPECT_EQ(named.events, std::vector<std::string>{"Error " + std::to_string(CURLE_PEER_FAILED_VERIFICATION)});
  // TearDown clears only the ordinary trust list, so the loopback certificates are cleared here.
  crv::HTTPSocket::setLoopbackTestCertificates({});
}
