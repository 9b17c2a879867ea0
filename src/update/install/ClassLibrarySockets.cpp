/*
 * Adapts the class library's HTTP socket to the fetcher's HttpSocket interface. Each send installs
 * callbacks on the library socket. They pass its failures, headers, bodies, saved files and
 * progress to whatever handlers sit in events when each callback fires. It then copies the request
 * limits across and starts the request. Library failures become TransferFailure field by field,
 * with the library's limit kinds mapped onto the fetcher's.
 */
#include "ClassLibrarySockets.h"

#include "corvane/HTTPSocket.h"

namespace update {
namespace {

// Idle becomes stall; None, and any value outside the four listed, falls out of the switch as
// none.
TransferFailure::Limit limitOf(crv::HTTPSocket::Failure::Limit limit) {
  switch (limit) {
    case crv::HTTPSocket::Failure::Limit::Idle: return TransferFailure::Limit::stall;
    case crv::HTTPSocket::Failure::Limit::Total: return TransferFailure::Limit::total;
    case crv::HTTPSocket::Failure::Limit::Size: return TransferFailure::Limit::size;
    case crv::HTTPSocket::Failure::Limit::None: break;
  }
  return TransferFailure::Limit::none;
}

TransferFailure transferFailureOf(const crv::HTTPSocket::Failure& failure) {
  return TransferFailure{failure.code, failure.reason, limitOf(failure.limit), failure.writeError};
}

// Must be owned by a shared_ptr, as the factory makes it, or weak_from_this is empty and every
// callback drops its event.
class ClassLibrarySocket : public HttpSocket, public std::enable_shared_from_this<ClassLibrarySocket> {
 public:
  ClassLibrarySocket() : socket_(crv::HTTPSocket::create()) {}

  void send(const std::string& method, const std::string& url,
            const std::optional<std::filesystem::path>& file) override {
    // The handlers hold this socket weakly: whoever owns it may let it go
    // inside one of them.
    const std::weak_ptr<ClassLibrarySocket> weak = weak_from_this();
    socket_->Error = [weak](const crv::HTTPSocket::Failure& failure) {
      if (const auto self = weak.lock(); self && self->events.error) {
        // The handler is copied before the call so it outlives the call even if it clears events
        // or releases this socket.
        const auto handler = self->events.error;
        handler(transferFailureOf(failure));
      }
    };
    socket_->HeadersReceived = [weak](const std::string& address, std::int64_t status,
                                      const crv::HTTPSocket::Headers& headers) {
      if (const auto self = weak.lock(); self && self->events.headersReceived) {
        const auto handler = self->events.headersReceived;
        handler(address, status, headers);
      }
    };
    socket_->PageReceived = [weak](const std::string& address, std::int64_t status, const std::string& content) {
      if (const auto self = weak.lock(); self && self->events.contentReceived) {
        const auto handler = self->events.contentReceived;
        // The body arrives as a string and is copied byte for byte into Bytes.
        handler(address, status, Bytes(content.begin(), content.end()));
      }
    };
    socket_->FileReceived = [weak](const std::string& address, std::int64_t status,
                                   const std::filesystem::path& received) {
      if (const auto self = weak.lock(); self && self->events.fileReceived) {
        const auto handler = self->events.fileReceived;
        handler(address, status, received);
      }
    };
    socket_->ReceiveProgress = [weak](std::int64_t received, std::int64_t total) {
      if (const auto self = weak.lock(); self && self->events.progress) {
        const auto handler = self->events.progress;
        handler(received, total);
      }
    };
    // The limits are read at each send, so they must be set before it; a change applies from the
    // next request on.
    socket_->IdleTimeout = idleTimeout;
    socket_->TotalTimeout = totalTimeout;
    socket_->MaxBodyBytes = maxBodyBytes;
    // The callbacks set above replace those of any earlier send on this socket.
    socket_->SendRequest(method, url, file);
  }

  void disconnect() override { socket_->Disconnect(); }

 private:
  std::shared_ptr<crv::HTTPSocket> socket_;
};

}  // namespace

// Each call of the returned factory makes a new socket with its own library socket.
HttpSocketFactory classLibrarySockets() {
  return [] { return std::make_shared<ClassLibrarySocket>(); };
}

}  // namespace update
