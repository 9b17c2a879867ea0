/*
 * Drives a DRAVLight over a FakeNetwork whose sockets the test answers by hand, with headers,
 * progress, content, file or error. Every callback therefore happens inside the test's own calls,
 * in a fixed order, with no run loop. The fixture turns each callback into a short line in
 * `events`, and the connection line reads isConnected() at the moment it is called. Tests then
 * compare whole event sequences, including what a flush suppresses.
 */
#include "FakeNetwork.h"
#include "update/engine/DRAVLight.h"

#include <gtest/gtest.h>

using namespace update;
using update::test::FakeNetwork;

namespace {

constexpr const char* kFeedURL = "https://updates.test/skelby/skelby1x.ysuf";

// A fetcher whose every event is written down as a short line.
class fetcher : public ::testing::Test {
 protected:
  void SetUp() override {
    light.URL = kFeedURL;
    // For failures made from an HTTP status, the reason is the request's URL, as the 500 and 404
    // tests show.
    light.Error = [this](HttpSocket&, const RequestAttributes& a, const TransferFailure& failure) {
      events.push_back("Error " + a.command + " " + std::to_string(failure.number) + " " + failure.reason);
    };
    light.receivedHeaders = [this](HttpSocket&, const RequestAttributes& a, const std::string&, std::int64_t status) {
      events.push_back("receivedHeaders " + a.command + " " + std::to_string(status));
    };
    light.receivedContent = [this](HttpSocket&, const RequestAttributes&, const std::string&, std::int64_t status,
                                   const Bytes& content) {
      events.push_back("receivedContent " + std::to_string(status) + " " + std::string(content.begin(), content.end()));
    };
    light.receivedFile = [this](HttpSocket&, const RequestAttributes& a, const std::string&, std::int64_t status,
                                const std::filesystem::path& file) {
      // Prints the request's folderItem, or "-" when it has none; a file request carries its
      // target there.
      events.push_back("receivedFile " + std::to_string(status) + " " + file.string() + " " +
                       (a.folderItem ? a.folderItem->string() : "-"));
    };
    light.receiveProgress = [this](HttpSocket&, const RequestAttributes&, std::int64_t received, std::int64_t total) {
      events.push_back("receiveProgress " + std::to_string(received) + "/" + std::to_string(total));
    };
    light.connectionChanged = [this] {
      events.push_back(std::string("connectionChanged ") + (light.isConnected() ? "YES" : "NO"));
    };
  }

  FakeNetwork network;
  DRAVLight light{network.factory()};
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(fetcher, a_head_reports_its_headers_whatever_the_status_and_ends) {
  light.getHeaders();
  // network.last() is the socket created by the most recent request.
  EXPECT_EQ(network.last().method, "HEAD");
  EXPECT_EQ(network.last().url, kFeedURL);
  network.last().headers(404, {{"last-modified", "Mon, 01 Jan 2024 00:00:00 GMT"}, {"Content-Length", "12"}});
  // A HEAD reports its headers whatever the status, with no Error, and the request ends right
  // after them.
  EXPECT_EQ(events, (Events{"connectionChanged YES", "receivedHeaders HEAD 404", "connectionChanged NO"}));
  // The header was sent as "last-modified" here and as "Last-Modified" below, so the lookup
  // ignores letter case.
  EXPECT_EQ(light.remoteModificationDate(), "Mon, 01 Jan 2024 00:00:00 GMT");
  EXPECT_EQ(light.remoteContentSize(), "12");
  EXPECT_TRUE(network.last().disconnected) << "an ended request is let go";
}

TEST_F(fetcher, a_get_into_a_file_answered_with_500_is_an_error_named_by_its_url) {
  light.getFile("/cache/feed.ysuf");
  EXPECT_EQ(network.last().method, "GET");
  EXPECT_EQ(network.last().target, std::filesystem::path("/cache/feed.ysuf"));
  network.last().headers(500);
  network.last().file(500, "oops");
  // The 500 headers are still reported, but the file answer becomes an Error carrying the URL and
  // no receivedFile follows.
  EXPECT_EQ(events, (Events{"connectionChanged YES", "receivedHeaders GET 500",
                            std::string("Error GET 500 ") + kFeedURL, "connectionChanged NO"}));
}

TEST_F(fetcher, bodies_with_status_200_arrive_in_memory_or_in_their_file) {
  light.getContent();
  network.last().progress(5, 10);
  network.last().content(200, "hello");
  light.getFile("/cache/feed.ysuf");
  network.last().file(200, "body");
  // Each request opens and closes its own connected span, and the file path appears twice: once as
  // the received file and once as the request's folderItem.
  EXPECT_EQ(events, (Events{"connectionChanged YES", "receiveProgress 5/10", "receivedContent 200 hello",
                            "connectionChanged NO", "connectionChanged YES",
                            "receivedFile 200 /cache/feed.ysuf /cache/feed.ysuf", "connectionChanged NO"}));
  events.clear();
  light.getContent();
  network.last().content(404, "missing");
  // A non-200 body becomes an Error; no receivedHeaders appears because this socket never
  // delivered headers.
  EXPECT_EQ(events, (Events{"connectionChanged YES", std::string("Error GET 404 ") + kFeedURL,
                            "connectionChanged NO"}));
}

TEST_F(fetcher, a_socket_error_ends_the_request_with_its_number_and_reason) {
  light.getHeaders();
  network.last().error(7, "Couldn't connect to server");
  EXPECT_EQ(events, (Events{"connectionChanged YES", "Error HEAD 7 Couldn't connect to server", "connectionChanged NO"}));
  EXPECT_FALSE(light.isConnected());
}

TEST_F(fetcher, connected_from_the_first_request_until_the_last_one_ends) {
  light.getHeaders();
  light.getContent();
  auto head = network.sockets[0];
  auto get = network.sockets[1];
  head->headers(200, {{"Last-Modified", "A"}});
  EXPECT_TRUE(light.isConnected());
  get->headers(200);
  // The GET's headers lack the date, so they clear the one stored from the HEAD.
  EXPECT_EQ(light.remoteModificationDate(), "") << "a response without the header clears it";
  get->content(200, "x");
  // YES fires for each request started, but NO fires only once, when the last open request ends.
  EXPECT_EQ(events, (Events{"connectionChanged YES", "connectionChanged YES", "receivedHeaders HEAD 200",
                            "receivedHeaders GET 200", "receivedContent 200 x", "connectionChanged NO"}));
}

// Requests that a flush abandoned are disconnected then: nothing they would
// still deliver reaches the fetcher or its owner.
TEST_F(fetcher, requests_abandoned_by_a_flush_deliver_nothing_later) {
  light.getHeaders();
  light.getFile("/cache/feed.ysuf");
  auto head = network.sockets[0];
  auto get = network.sockets[1];
  events.clear();
  // The flush itself adds no event: not even a disconnection line reaches `events`.
  light.flushCache();
  EXPECT_FALSE(light.isConnected());
  EXPECT_TRUE(head->disconnected);
  EXPECT_TRUE(get->disconnected);
  head->headers(200, {{"Last-Modified", "late"}});
  get->progress(1, 2);
  get->file(200, "late body");
  head->error(7, "late error");
  EXPECT_EQ(events, Events{});
  // The late headers did not restore the stored date.
  EXPECT_EQ(light.remoteModificationDate(), "");
  light.getHeaders();
  // The first request after a flush reports the connection again, as usual.
  EXPECT_EQ(events, Events{"connectionChanged YES"}) << "a new request after the flush starts as usual";
}
