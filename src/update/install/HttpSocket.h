#pragma once
// One asynchronous HTTP request, as the fetcher sees it: it sends HEAD or GET
// with its body into memory or into a file, and reports through its events,
// on the main thread, the response's headers, progress, then the body or an
// error. The program's sockets speak HTTPS through the class library; tests
// drive stand-ins. Pure: no platform here.

#include "base/Result.h"
#include "bridge/Value.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace update {

using bridge::Bytes;

// Header names and values in the order the response gave them.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Bounds of one request, each off at zero: the longest time without
// receiving anything, the longest time in all, and the largest body. A
// request past one ends with an error event.
struct TransferLimits {
  std::chrono::milliseconds stall{0};
  std::chrono::milliseconds total{0};
  std::int64_t maxBodyBytes = 0;
};

// Why a request failed in the socket: its own error number and reason, and
// what it knows beyond them.
struct TransferFailure {
  std::int64_t number = 0;
  std::string reason;
  // The request's bound (TransferLimits) that ended it, if one did.
  enum class Limit { none, stall, total, size };
  Limit limit = Limit::none;
  // The system's error when the body could not be written into its file (a
  // full disk, say); none otherwise.
  std::optional<base::Error> writeError;
};

class HttpSocket {
 public:
  struct Events {
    // The request failed in the socket.
    std::function<void(const TransferFailure& failure)> error;
    // The final response's headers arrived (for HEAD, the end of the request).
    std::function<void(const std::string& url, std::int64_t status, const HttpHeaders& headers)> headersReceived;
    // A body into memory arrived whole.
    std::function<void(const std::string& url, std::int64_t status, const Bytes& content)> contentReceived;
    // A body into a file was written whole.
    std::function<void(const std::string& url, std::int64_t status, const std::filesystem::path& file)> fileReceived;
    // More of a body arrived (bytes so far, the announced total or 0).
    std::function<void(std::int64_t received, std::int64_t total)> progress;
  };

  HttpSocket() = default;
  HttpSocket(const HttpSocket&) = delete;
  HttpSocket& operator=(const HttpSocket&) = delete;
  virtual ~HttpSocket() = default;

  // Starts the request; every result arrives later through `events`.
  virtual void send(const std::string& method, const std::string& url,
                    const std::optional<std::filesystem::path>& file) = 0;
  // Stops the request; no event follows.
  virtual void disconnect() = 0;

  // While it raises an event a socket keeps itself alive and calls a copy of
  // the handler, so a handler may let go of the socket and clear `events`.

  Events events;
  // The request fails (error event) when nothing of the response arrives for
  // this long; 0 leaves it to the socket. Read by send.
  std::chrono::milliseconds idleTimeout{0};
  // The request fails when it runs longer than this in all; 0: no limit.
  std::chrono::milliseconds totalTimeout{0};
  // A body larger than this fails the request and is not kept; 0: any size.
  std::int64_t maxBodyBytes = 0;
};

// Makes the socket of one new request.
using HttpSocketFactory = std::function<std::shared_ptr<HttpSocket>()>;

}  // namespace update
