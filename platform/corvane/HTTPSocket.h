#pragma once
// The class library's event-based HTTP socket: one HEAD or GET at a time,
// its body kept in memory or written into a file, over HTTPS only. Requests
// run in libcurl's multi interface on the main run loop (its sockets are
// watched by the run loop, its time-outs are scheduler timers); every event
// arrives later on the main thread, never during SendRequest.
//
// Server certificates are always verified, host name included, against the
// system's certificate authorities; setTrustedCertificates names another set
// of authorities in their place (tests trust a throw-away authority this way).
// Redirections are followed, to HTTPS addresses only. No request header is
// added: in particular no compressed encoding is asked for, so a body arrives
// as the server has it and "Content-Length" is its size.

#include "base/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace crv {

class HTTPSocket : public std::enable_shared_from_this<HTTPSocket> {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  static std::shared_ptr<HTTPSocket> create();
  HTTPSocket(const HTTPSocket&) = delete;
  HTTPSocket& operator=(const HTTPSocket&) = delete;
  ~HTTPSocket();  // disconnects

  // Why a request failed: libcurl's error number and its reason, and what
  // the socket knows beyond them.
  struct Failure {
    std::int64_t code = 0;
    std::string reason;
    // The request's own bound that ended it, if one did.
    enum class Limit { None, Idle, Total, Size };
    Limit limit = Limit::None;
    // The system's error when the body could not be written into its file;
    // none otherwise.
    std::optional<base::Error> writeError;
  };

  // The request failed.
  std::function<void(const Failure& failure)> Error;
  // The final response's headers (after redirections), before its body.
  std::function<void(const std::string& url, std::int64_t status, const Headers& headers)> HeadersReceived;
  // The whole body of a request into memory, whatever the status.
  std::function<void(const std::string& url, std::int64_t status, const std::string& content)> PageReceived;
  // The body of a request into a file has been written whole, whatever the status.
  std::function<void(const std::string& url, std::int64_t status, const std::filesystem::path& file)> FileReceived;
  // More of the body arrived: bytes so far, and the announced total (0 when unknown).
  std::function<void(std::int64_t received, std::int64_t total)> ReceiveProgress;

  // A request fails with libcurl's time-out error (and Limit::Idle) when
  // nothing of its response (connection, headers or body) arrives for this
  // long; 0, the default, sets no limit. Read when a request is sent.
  std::chrono::milliseconds IdleTimeout{0};
  // A request fails with libcurl's time-out error (and Limit::Total) when it
  // runs longer than this in all; 0 sets no limit. Read when a request is sent.
  std::chrono::milliseconds TotalTimeout{0};
  // A body larger than this fails the request with libcurl's error 63
  // (CURLE_FILESIZE_EXCEEDED, and Limit::Size): before any of it is written
  // when the response announces its length, else as soon as it grows past
  // it. 0: any size.
  std::int64_t MaxBodyBytes = 0;

  // Sends "HEAD" or "GET" to the address; with a file, the body is written
  // into it (created or truncated). A request still running is disconnected first.
  void SendRequest(const std::string& method, const std::string& url,
                   const std::optional<std::filesystem::path>& file = std::nullopt);
  // Stops the request; no event of it follows.
  void Disconnect();
  bool IsConnected() const;

  // The file of PEM certificate authorities that later requests trust
  // instead of the system's; an empty path returns to the system's.
  static void setTrustedCertificates(const std::filesystem::path& pemFile);
  // The file of PEM certificate authorities that later requests to a server
  // on this computer trust instead of the system's: an address whose host is
  // a loopback IP address (base/LoopbackAddress.h), connected to such an
  // address all the way, redirections included; a request that reaches any
  // other server is refused. Every other address keeps the system's
  // authorities. For the end-to-end tests' servers; an empty path takes it back.
  static void setLoopbackTestCertificates(const std::filesystem::path& pemFile);

  struct Transfer;  // one running request (libcurl's state)

 private:
  friend class CurlDriver;
  HTTPSocket() = default;
  // Raises the events that the transfer has queued, in order.
  void raisePending();

  std::unique_ptr<Transfer> transfer_;
};

}  // namespace crv
