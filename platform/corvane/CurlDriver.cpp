/*
 * Drives libcurl's multi interface from the main run loop. The constructor registers two
 * callbacks: onSocket keeps a readable and a writable watch per descriptor as libcurl asks, and
 * onTimer keeps one scheduler timer. Both lead to act, which steps libcurl and calls each finished
 * transfer's finish function. Events that sockets queue are raised after act, or from a zero-delay
 * timer when no step is running.
 */
#include "CurlDriver.h"

#include "Exceptions.h"
#include "HTTPSocket.h"
#include "MainLoop.h"

#include <utility>

namespace crv {

namespace {

// A driver without libcurl cannot be made: the request that asked for it
// fails with the loader's reason.
const CurlLibrary& loadedCurl() {
  // The loader's reason becomes the exception's text. The static in curlDriver then stays unmade,
  // so the next call tries loading again.
  const base::Result<const CurlLibrary*> curl = CurlLibrary::get();
  if (!curl) throw RuntimeException(curl.error().text());
  return **curl;
}

}  // namespace

CurlDriver& curlDriver() {
  // Never destroyed: sockets held by long-lived objects may end at exit
  // after statics made later than this one are gone.
  static CurlDriver* const driver = new CurlDriver;
  return *driver;
}

// curl_ is bound first, so a missing library throws before any global init or multi handle exists.
// Each callback gets this as its data.
CurlDriver::CurlDriver() : curl_(loadedCurl()) {
  curl_.globalInit(CURL_GLOBAL_DEFAULT);
  multi_ = curl_.multiInit();
  curl_.multiSetopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlDriver::onSocket);
  curl_.multiSetopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_.multiSetopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlDriver::onTimer);
  curl_.multiSetopt(multi_, CURLMOPT_TIMERDATA, this);
}

void CurlDriver::add(CURL* easy, void* transfer, Finish finish) {
  running_[easy] = Running{transfer, finish};
  curl_.multiAddHandle(multi_, easy);  // asks for a time-out of 0: the request starts from the loop
}

void CurlDriver::remove(CURL* easy) {
  // A null handle, or one never added or already removed, is not passed to libcurl.
  if (easy == nullptr || running_.erase(easy) == 0) return;
  curl_.multiRemoveHandle(multi_, easy);
}

void CurlDriver::markPending(std::weak_ptr<HTTPSocket> socket) {
  pending_.push_back(std::move(socket));
  // Inside act the list is raised when the step ends, so only a mark made outside it needs the
  // zero-delay timer.
  if (!acting_) scheduleRaise();
}

int CurlDriver::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
  auto& driver = *static_cast<CurlDriver*>(self);
  if (what == CURL_POLL_REMOVE) {
    driver.watches_.erase(socket);
    return 0;
  }
  Watches& watches = driver.watches_[socket];
  const bool read = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
  const bool write = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
  // Each direction keeps at most one watch. A direction libcurl no longer wants, such as write
  // after CURL_POLL_IN, is dropped.
  if (read && !watches.readable) {
    watches.readable = std::make_unique<DescriptorWatch>(socket, DescriptorWatch::Readiness::Readable,
                                                         [&driver, socket] { driver.act(socket, CURL_CSELECT_IN); });
  } else if (!read) {
    watches.readable.reset();
  }
  if (write && !watches.writable) {
    watches.writable = std::make_unique<DescriptorWatch>(socket, DescriptorWatch::Readiness::Writable,
                                                         [&driver, socket] { driver.act(socket, CURL_CSELECT_OUT); });
  } else if (!write) {
    watches.writable.reset();
  }
  return 0;
}

int CurlDriver::onTimer(CURLM*, long timeoutMs, void* self) {
  auto& driver = *static_cast<CurlDriver*>(self);
  Scheduler& scheduler = mainScheduler();
  // libcurl wants a single timer, so the previous one is cancelled. A negative time-out leaves
  // none.
  if (driver.timer_ != 0) scheduler.cancel(driver.timer_);
  driver.timer_ = 0;
  if (timeoutMs >= 0) {
    driver.timer_ = scheduler.schedule(timeoutMs, 0, [&driver] {
      driver.timer_ = 0;
      driver.act(CURL_SOCKET_TIMEOUT, 0);
    });
  }
  return 0;
}

void CurlDriver::act(curl_socket_t socket, int readiness) {
  acting_ = true;
  int running = 0;
  curl_.multiSocketAction(multi_, socket, readiness, &running);
  int left = 0;
  while (CURLMsg* message = curl_.multiInfoRead(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto found = running_.find(message->easy_handle);
    if (found == running_.end()) continue;
    // Copied out so that a finish that removes its own handle leaves no dangling reference.
    const Running done = found->second;
    done.finish(done.transfer, message->data.result);
  }
  acting_ = false;
  raisePending();
}

void CurlDriver::raisePending() {
  std::vector<std::weak_ptr<HTTPSocket>> sockets;
  // Swapped out, so sockets marked while raising go into a fresh list for a later pass.
  sockets.swap(pending_);
  for (const auto& weak : sockets) {
    if (const std::shared_ptr<HTTPSocket> socket = weak.lock()) socket->raisePending();
  }
}

void CurlDriver::scheduleRaise() {
  if (raiseLater_ != 0) return;
  raiseLater_ = mainScheduler().schedule(0, 0, [this] {
    raiseLater_ = 0;
    raisePending();
  });
}

}  // namespace crv
