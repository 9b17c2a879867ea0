/*
 * Provides a fake socket and network for tests. send only records the request, and the test then
 * drives events by calling headers, diskFile, progress, content, file or error. Each of those
 * forwards to the matching handler in events when one is set. FakeNetwork::factory makes one
 * FakeSocket per request, passes on the network's writer and keeps every socket in sockets so
 * tests can drive it.
 */
#include "FakeSockets.h"

#include <fstream>

namespace update::test {

void FakeSocket::send(const std::string& requestMethod, const std::string& requestUrl,
                      const std::optional<std::filesystem::path>& file) {
  method = requestMethod;
  url = requestUrl;
  target = file;
}

void FakeSocket::headers(std::int64_t status, const HttpHeaders& list) {
  // Holding a shared pointer keeps the socket alive if a handler drops the last other reference
  // during the call; the socket must already be owned by a shared_ptr.
  const auto keep = shared_from_this();
  // finalUrl, when set, is reported in place of the requested url.
  if (auto handler = events.headersReceived) handler(finalUrl.empty() ? url : finalUrl, status, list);
}

void FakeSocket::diskFile(std::int64_t status, const std::string& body) {
  const auto keep = shared_from_this();
  // diskFile writes the body to the target itself, so send must have been given a file.
  std::ofstream(*target, std::ios::binary) << body;
  if (auto handler = events.fileReceived) handler(finalUrl.empty() ? url : finalUrl, status, *target);
}

void FakeSocket::progress(std::int64_t received, std::int64_t total) {
  const auto keep = shared_from_this();
  if (auto handler = events.progress) handler(received, total);
}

void FakeSocket::content(std::int64_t status, const std::string& body) {
  const auto keep = shared_from_this();
  if (auto handler = events.contentReceived) handler(url, status, Bytes(body.begin(), body.end()));
}

void FakeSocket::file(std::int64_t status, const std::string& body) {
  const auto keep = shared_from_this();
  // Unlike diskFile, the body is written only through writer_, and only when both the writer and a
  // target exist.
  if (writer_ && target) writer_(*target, body);
  if (auto handler = events.fileReceived) handler(url, status, *target);
}

// The number and reason are wrapped in a TransferFailure and passed to the overload below.
void FakeSocket::error(std::int64_t number, const std::string& reason) { error(TransferFailure{number, reason}); }

void FakeSocket::error(const TransferFailure& failure) {
  const auto keep = shared_from_this();
  if (auto handler = events.error) handler(failure);
}

HttpSocketFactory FakeNetwork::factory() {
  return [this] {
    sockets.push_back(std::make_shared<FakeSocket>(writer_));
    return sockets.back();
  };
}

}  // namespace update::test
