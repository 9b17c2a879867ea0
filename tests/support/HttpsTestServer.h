#pragma once
// An HTTPS server on 127.0.0.1 for tests, on a port of its own, serving
// what the test puts under a path: a status, a body, a "Last-Modified" header
// or none, and a way to deliver it (whole, cut off halfway through the body,
// held back until the test lets it go, or held back after the first half of
// the body until then, or not answered at all until then, or in ten pieces
// with a pause before each, or the body over and over without end), with
// the coding its body is in, if any. A path is served whatever query follows
// it. HEAD is answered from the same resource, without its body; a POST gets
// the same answer and its body is kept for the test.

#include "TestCertificates.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class SSLServer;
struct Response;
}

namespace skelby::test {

class HttpsTestServer {
 public:
  enum class Delivery { Whole, DropHalfway, HoldUntilReleased, HoldHalfway, SilentUntilReleased, Trickle, Endless };

  struct Resource {
    int status = 200;
    std::string body;
    std::optional<std::string> lastModified;
    Delivery delivery = Delivery::Whole;
    std::optional<std::string> redirectTo;  // answers with 302 and this Location
    std::string contentType = "application/octet-stream";
    std::chrono::milliseconds pause{0};  // before each piece of a trickle, or each body of an endless answer
    // An endless answer declares no length (it is sent in chunks), or this
    // one, which it then sends in full, a body at a time.
    std::optional<std::size_t> declaredLength;
    // The "Content-Encoding" the body is in, as sent: the server codes
    // nothing itself then.
    std::optional<std::string> contentEncoding;
    // Makes the nth body of an endless answer (from 0), in place of `body`;
    // an empty one ends the answer there.
    std::function<std::string(std::size_t)> nthBody;
  };

  explicit HttpsTestServer(const ServerIdentity& identity);
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;
  ~HttpsTestServer();  // lets held responses go, then stops

  void serve(const std::string& path, Resource resource);
  // "https://127.0.0.1:<port><path>"
  std::string url(const std::string& path) const;

  // How many requests of that method reached the path.
  int requests(const std::string& method, const std::string& path) const;
  // The value of a header of the last request that reached the path (name
  // compared without letter case); none when it had no such header.
  std::optional<std::string> requestHeader(const std::string& path, const std::string& name) const;
  // The body of the last POST that reached the path; none before one came.
  std::optional<std::string> postedBody(const std::string& path) const;
  // Whether a held response is waiting to be let go.
  bool isHolding() const;
  void releaseHeld();
  // How many endless answers (or answers of a declared length, still being
  // sent) ended because the client closed the connection.
  int closedByClient() const;

 private:
  void answerWithoutEnd(httplib::Response& response, const Resource& resource);

  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Resource> resources_;
  std::map<std::string, int> requests_;
  std::map<std::string, std::string> postedBodies_;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> requestHeaders_;
  int held_ = 0;
  bool released_ = false;
  int closedByClient_ = 0;
};

}  // namespace skelby::test
