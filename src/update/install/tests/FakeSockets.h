#pragma once
// Stand-ins for the program's HTTP sockets: the test says when each response
// arrives, and what it says.

#include "update/install/HttpSocket.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace update::test {

// Writes a body delivered "into a file" where the test keeps its files.
using BodyWriter = std::function<void(const std::filesystem::path& file, const std::string& body)>;

// One request; it answers only when the test delivers something.
class FakeSocket : public HttpSocket, public std::enable_shared_from_this<FakeSocket> {
 public:
  explicit FakeSocket(BodyWriter writer) : writer_(std::move(writer)) {}

  void send(const std::string& method, const std::string& url,
            const std::optional<std::filesystem::path>& file) override;
  void disconnect() override { disconnected = true; }

  // Deliveries, as the program's sockets make them.
  void headers(std::int64_t status, const HttpHeaders& headers = {});
  // Writes the body into the request's file on disk, then reports it.
  void diskFile(std::int64_t status, const std::string& body);
  void progress(std::int64_t received, std::int64_t total);
  void content(std::int64_t status, const std::string& body);
  // Writes the body through the network's writer (when it has one), then reports it.
  void file(std::int64_t status, const std::string& body);
  void error(std::int64_t number, const std::string& reason);
  void error(const TransferFailure& failure);

  std::string method;
  std::string url;
  std::optional<std::filesystem::path> target;
  bool disconnected = false;
  // The address the response reports (after redirections); the request's when empty.
  std::string finalUrl;

 private:
  BodyWriter writer_;
};

class FakeNetwork {
 public:
  explicit FakeNetwork(BodyWriter writer = {}) : writer_(std::move(writer)) {}
  HttpSocketFactory factory();
  // The sockets made so far, oldest first.
  std::vector<std::shared_ptr<FakeSocket>> sockets;
  FakeSocket& last() { return *sockets.back(); }

 private:
  BodyWriter writer_;
};

}  // namespace update::test
