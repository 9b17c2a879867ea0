#pragma once
// The one libcurl multi handle of the process, driven by the main run loop:
// the descriptors libcurl asks for are watched by the run loop, its time-outs
// are scheduler timers, and after each step the sockets' queued events are
// raised. Internal to the HTTP socket.

#include "CurlLibrary.h"

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "GuardedDescriptorWatch.h"
#include "Scheduler.h"

namespace crv {

class HTTPSocket;

class CurlDriver {
 public:
  using Finish = void (*)(void* transfer, CURLcode result);

  CurlDriver();
  CurlDriver(const CurlDriver&) = delete;
  CurlDriver& operator=(const CurlDriver&) = delete;

  // The loaded library the driver and its handles use.
  const CurlLibrary& curl() const { return curl_; }

  // Starts a configured handle; `finish` is called once libcurl is done with it.
  void add(CURL* easy, void* transfer, Finish finish);
  // Takes a handle out (nothing for one not running).
  void remove(CURL* easy);
  // The socket has events to raise.
  void markPending(std::weak_ptr<HTTPSocket> socket);

  // Certificate authorities trusted instead of the system's; empty for the system's.
  std::filesystem::path trustedCertificates;
  std::filesystem::path loopbackTestCertificates;

 private:
  struct Running {
    void* transfer;
    Finish finish;
  };
  struct Watches {
    std::unique_ptr<DescriptorWatch> readable;
    std::unique_ptr<DescriptorWatch> writable;
  };

  static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
  static int onTimer(CURLM* multi, long timeoutMs, void* self);
  void act(curl_socket_t socket, int readiness);
  void raisePending();
  void scheduleRaise();

  const CurlLibrary& curl_;
  CURLM* multi_;
  std::map<CURL*, Running> running_;
  std::map<curl_socket_t, Watches> watches_;
  std::vector<std::weak_ptr<HTTPSocket>> pending_;
  Scheduler::Id timer_ = 0;
  Scheduler::Id raiseLater_ = 0;
  bool acting_ = false;
};

// The driver, made on first use; RuntimeException when libcurl cannot be
// loaded (tried again on the next use).
CurlDriver& curlDriver();

}  // namespace crv
