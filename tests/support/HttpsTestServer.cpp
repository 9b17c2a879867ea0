/*
 * Runs an httplib SSL server on a thread of its own and answers every GET and POST from a table of
 * resources, keyed by path, that tests fill through serve(). The handler records each request
 * under mutex_. It then copies the resource out, so that held, trickled and endless answers wait
 * without the lock. Held answers block on changed_ until releaseHeld() sets released_, which
 * nothing resets: one release lets every present and later hold through, and ends endless answers
 * at their next pause.
 */
#include "HttpsTestServer.h"

#include <httplib.h>

#include <signal.h>
#include <strings.h>

#include <algorithm>
#include <stdexcept>

namespace skelby::test {
namespace {

// The server library compresses a body whose type it knows as text
// ("text/..."), holding the pieces of an answer of no length back until a
// block of them is compressed. The letter case of a type does not count for
// the client.
std::string typeTheServerLeavesAlone(std::string type) {
  // Only a type that starts with lower-case "text/" changes: "text/html" becomes "Text/html".
  if (type.rfind("text/", 0) == 0) type[0] = 'T';
  return type;
}

}  // namespace

HttpsTestServer::HttpsTestServer(const ServerIdentity& identity)
    : server_(std::make_unique<httplib::SSLServer>(identity.certificate.get(), identity.key.get())) {
  if (!server_->is_valid()) throw std::runtime_error("the test server cannot use its certificate");
  // A client that closes the connection while an answer is being written
  // must end that answer, not the test.
  ::signal(SIGPIPE, SIG_IGN);
  // One request per connection: an idle connection kept by the client would
  // hold the server's stop for its read time-out.
  server_->set_keep_alive_max_count(1);
  // Called on the server's worker threads, possibly several at once, so the shared tables are
  // touched only under mutex_.
  const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
    Resource resource;
    {
      std::lock_guard lock(mutex_);
      // Keyed like "GET /page"; the path carries no query, so "/image?1" counts under "/image".
      ++requests_[request.method + " " + request.path];
      // Overwrites the previous request's headers: only the latest request to a path is kept.
      requestHeaders_[request.path].assign(request.headers.begin(), request.headers.end());
      if (request.method == "POST") postedBodies_[request.path] = request.body;
      const auto found = resources_.find(request.path);
      if (found == resources_.end()) {
        response.status = 404;
        response.set_content("not here", "text/plain");
        return;
      }
      // A copy: a later serve() on the same path does not change an answer already under way.
      resource = found->second;
    }
    if (resource.delivery == Delivery::SilentUntilReleased) {
      // Not even the status line goes out meanwhile.
      std::unique_lock lock(mutex_);
      ++held_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      --held_;
      resource.delivery = Delivery::Whole;
    }
    response.status = resource.status;
    // A redirect sends no body; its status still comes from the resource, 200 unless set.
    if (resource.redirectTo) {
      response.set_header("Location", *resource.redirectTo);
      return;
    }
    if (resource.lastModified) response.set_header("Last-Modified", *resource.lastModified);
    if (resource.contentEncoding) {
      response.set_header("Content-Encoding", *resource.contentEncoding);
      // Kept from the server library's own coding of a text type.
      resource.contentType = typeTheServerLeavesAlone(resource.contentType);
    }
    if (resource.delivery == Delivery::Whole) {
      response.set_content(resource.body, resource.contentType);
      return;
    }
    if (resource.delivery == Delivery::Endless) {
      answerWithoutEnd(response, resource);
      return;
    }
    const std::string body = resource.body;
    const Delivery delivery = resource.delivery;
    const std::chrono::milliseconds pause = resource.pause;
    // Trickle, DropHalfway, HoldHalfway and HoldUntilReleased share this provider of the body's
    // length; it captures copies because the server calls it after the handler has returned.
    response.set_content_provider(body.size(), resource.contentType,
                                  [this, body, delivery, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    if (delivery == Delivery::Trickle) {
                                      std::this_thread::sleep_for(pause);
                                      // A 100-byte body goes out as ten 10-byte pieces; a 5-byte
                                      // body, whose tenth rounds to 0, goes out as five 1-byte
                                      // pieces.
                                      const std::size_t piece = std::max<std::size_t>(body.size() / 10, 1);
                                      sink.write(body.data() + offset, std::min(piece, body.size() - offset));
                                      return true;
                                    }
                                    if (delivery == Delivery::DropHalfway) {
                                      sink.write(body.data(), body.size() / 2);
                                      return false;  // the connection closes with the body cut short
                                    }
                                    // HoldHalfway writes the first half on the first call only;
                                    // the next call, at the half's offset, falls through to the
                                    // hold. A body under two bytes is held whole.
                                    if (delivery == Delivery::HoldHalfway && offset == 0 && body.size() >= 2) {
                                      sink.write(body.data(), body.size() / 2);
                                      return true;
                                    }
                                    // Reached by HoldUntilReleased at offset 0 and by
                                    // HoldHalfway's second call; held_ lets isHolding() see the
                                    // wait.
                                    std::unique_lock lock(mutex_);
                                    ++held_;
                                    changed_.notify_all();
                                    changed_.wait(lock, [this] { return released_; });
                                    --held_;
                                    lock.unlock();
                                    sink.write(body.data() + offset, body.size() - offset);
                                    return true;
                                  });
  };
  server_->Get(R"(/.*)", answer);
  server_->Post(R"(/.*)", answer);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the test server cannot listen on 127.0.0.1");
  // The constructor spins until the server reports running, so a test may request url() at once.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Releasing first wakes every handler waiting on changed_, so stop() and join() are not kept
// waiting on a blocked answer.
HttpsTestServer::~HttpsTestServer() {
  releaseHeld();
  server_->stop();
  thread_.join();
}

// The body again and again, each after the pause, until the client closes
// the connection, the declared length is reached, or the server stops.
void HttpsTestServer::answerWithoutEnd(httplib::Response& response, const Resource& resource) {
  // Copied into whichever provider below takes it; pieces counts the bodies made so far for
  // nthBody.
  auto provide = [this, body = resource.body, nthBody = resource.nthBody, pause = resource.pause,
                        length = resource.declaredLength, pieces = std::size_t{0}](std::size_t offset,
                                                                                  httplib::DataSink& sink) mutable {
    {
      std::unique_lock lock(mutex_);
      // The pause doubles as the wait for releaseHeld(): once released, the answer is abandoned
      // instead of written.
      if (changed_.wait_for(lock, pause, [this] { return released_; })) return false;
    }
    if (nthBody) body = nthBody(pieces++);
    // An empty nth body ends the answer through sink.done() rather than by abandoning the
    // connection.
    if (nthBody && body.empty()) {
      sink.done();
      return true;
    }
    // A declared length cuts the last body to fit: a length of 250 with a 100-byte body sends 100,
    // 100, then 50.
    const std::size_t size = length ? std::min(body.size(), *length - offset) : body.size();
    // Any failed write is counted as the client having closed the connection.
    if (!sink.is_writable() || !sink.write(body.data(), size)) {
      std::lock_guard lock(mutex_);
      ++closedByClient_;
      return false;
    }
    return true;
  };
  // Each piece goes out as it is written.
  const std::string type = typeTheServerLeavesAlone(resource.contentType);
  // A declared length goes out as Content-Length; without one the answer is chunked.
  if (resource.declaredLength) {
    response.set_content_provider(*resource.declaredLength, type,
                                  [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) mutable {
                                    return provide(offset, sink);
                                  });
  } else {
    response.set_chunked_content_provider(type, [provide](std::size_t offset, httplib::DataSink& sink) mutable {
      return provide(offset, sink);
    });
  }
}

// Replaces any resource at the path; answers already under way keep the copy they took.
void HttpsTestServer::serve(const std::string& path, Resource resource) {
  std::lock_guard lock(mutex_);
  resources_[path] = std::move(resource);
}

std::string HttpsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

int HttpsTestServer::requests(const std::string& method, const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto found = requests_.find(method + " " + path);
  return found == requests_.end() ? 0 : found->second;
}

std::optional<std::string> HttpsTestServer::requestHeader(const std::string& path, const std::string& name) const {
  std::lock_guard lock(mutex_);
  const auto found = requestHeaders_.find(path);
  if (found == requestHeaders_.end()) return std::nullopt;
  for (const auto& [key, value] : found->second) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return std::nullopt;
}

std::optional<std::string> HttpsTestServer::postedBody(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto found = postedBodies_.find(path);
  if (found == postedBodies_.end()) return std::nullopt;
  return found->second;
}

bool HttpsTestServer::isHolding() const {
  std::lock_guard lock(mutex_);
  return held_ > 0;
}

int HttpsTestServer::closedByClient() const {
  std::lock_guard lock(mutex_);
  return closedByClient_;
}

void HttpsTestServer::releaseHeld() {
  std::lock_guard lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

}  // namespace skelby::test
