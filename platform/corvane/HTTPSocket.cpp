#include "HTTPSocket.h"

#include "CurlDriver.h"
#include "Exceptions.h"
#include "MainLoop.h"
#include "base/LoopbackAddress.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace crv {

// One request: libcurl's handle, the body's destination and the events that
// wait to be raised on the socket (queued inside libcurl's callbacks, raised
// after it returns).
struct HTTPSocket::Transfer {
  static inline std::uint64_t lastGeneration = 0;
  std::uint64_t generation = ++lastGeneration;
  HTTPSocket* owner = nullptr;
  CURL* easy = nullptr;
  std::string method;
  std::optional<std::filesystem::path> file;
  std::FILE* out = nullptr;
  std::string body;
  Headers headers;
  bool headersQueued = false;
  curl_off_t lastReported = -1;
  std::int64_t maxBodyBytes = 0;  // 0: any size
  std::int64_t bodyBytes = 0;
  char errorText[CURL_ERROR_SIZE] = {};
  std::vector<std::function<void(HTTPSocket&)>> pending;
  // The idle limit: the scheduler's time of the last byte that arrived, and
  // the timer that looks at it.
  std::int64_t idleLimitMs = 0;
  std::int64_t lastActivityMs = 0;
  Scheduler::Id idleTimer = 0;
  bool idleLimitPassed = false;
  // The whole-time limit and the scheduler's time the request was sent.
  std::int64_t totalLimitMs = 0;
  std::int64_t sentMs = 0;
  // The system's reason why the body could not be written into its file.
  int writeError = 0;

  ~Transfer() {
    if (idleTimer != 0) mainScheduler().cancel(idleTimer);
    if (out != nullptr) std::fclose(out);
    if (easy != nullptr) {
      curlDriver().remove(easy);
      curlDriver().curl().easyCleanup(easy);
    }
  }

  void queue(std::function<void(HTTPSocket&)> event) {
    pending.push_back(std::move(event));
    curlDriver().markPending(owner->weak_from_this());
  }

  std::string effectiveURL() const {
    char* url = nullptr;
    curlDriver().curl().easyGetinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
    return url != nullptr ? url : "";
  }

  long responseCode() const {
    long code = 0;
    curlDriver().curl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  void queueHeaders() {
    if (headersQueued) return;
    headersQueued = true;
    queue([url = effectiveURL(), status = responseCode(), list = headers](HTTPSocket& socket) {
      if (auto handler = socket.HeadersReceived) handler(url, status, list);
    });
  }

  void noteActivity() { lastActivityMs = mainScheduler().clock().nowMs(); }

  // Checks the idle limit when it may have passed; the request fails once
  // nothing arrived for the whole limit.
  void armIdleTimer(std::int64_t delayMs) {
    idleTimer = mainScheduler().schedule(delayMs, 0, [this] {
      idleTimer = 0;
      if (easy == nullptr) return;
      const std::int64_t idle = mainScheduler().clock().nowMs() - lastActivityMs;
      if (idle < idleLimitMs) return armIdleTimer(idleLimitMs - idle);
      curlDriver().remove(easy);
      curlDriver().curl().easyCleanup(easy);
      easy = nullptr;
      std::snprintf(errorText, sizeof errorText, "Nothing arrived from the server for %lld ms.",
                    static_cast<long long>(idleLimitMs));
      idleLimitPassed = true;
      finish(CURLE_OPERATION_TIMEDOUT);
    });
  }

  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    t.noteActivity();
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      t.headers.clear();  // a new response: a redirection or an interim one came before
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      t.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
  }

  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    t.noteActivity();
    t.queueHeaders();
    const std::size_t length = size * count;
    t.bodyBytes += static_cast<std::int64_t>(length);
    if (t.maxBodyBytes > 0 && t.bodyBytes > t.maxBodyBytes) {
      t.sizeRefused = true;
      return CURL_WRITEFUNC_ERROR;
    }
    if (t.out != nullptr) {
      errno = 0;
      const std::size_t written = std::fwrite(data, 1, length, t.out);
      // libcurl ends the request as a failed write; the system's reason is ours to keep.
      if (written != length) t.writeError = errno != 0 ? errno : EIO;
      return written;
    }
    t.body.append(data, length);
    return length;
  }

  static int onProgress(void* self, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Transfer*>(self);
    if (received <= 0 || received == t.lastReported) return 0;
    t.queueHeaders();
    t.lastReported = received;
    t.queue([received, total](HTTPSocket& socket) {
      if (auto handler = socket.ReceiveProgress) handler(received, total);
    });
    return 0;
  }

  // The body outgrew maxBodyBytes: libcurl ends the request as a failed write.
  bool sizeRefused = false;
  // A request under the loopback test authorities reached this other server.
  std::optional<std::string> refusedPeer;

  static int onlyLoopbackPeers(void* self, char* peer, char*, int, int) {
    if (peer != nullptr && base::isLoopbackIP(peer)) return CURL_PREREQFUNC_OK;
    static_cast<Transfer*>(self)->refusedPeer = peer != nullptr ? peer : "an unknown server";
    return CURL_PREREQFUNC_ABORT;
  }

  // Which of the request's bounds ended it with `result`, if one did.
  HTTPSocket::Failure::Limit limitPassed(CURLcode result) const {
    using Limit = HTTPSocket::Failure::Limit;
    if (result == CURLE_FILESIZE_EXCEEDED) return maxBodyBytes > 0 ? Limit::Size : Limit::None;
    if (result != CURLE_OPERATION_TIMEDOUT) return Limit::None;
    if (idleLimitPassed) return Limit::Idle;
    if (totalLimitMs > 0 && mainScheduler().clock().nowMs() - sentMs >= totalLimitMs) return Limit::Total;
    // libcurl's own connection time-out is the idle limit's.
    return idleLimitMs > 0 ? Limit::Idle : Limit::None;
  }

  // libcurl has finished the request with `result` (or the idle limit ended it).
  void finish(CURLcode result) {
    if (idleTimer != 0) mainScheduler().cancel(idleTimer);
    idleTimer = 0;
    if (sizeRefused) result = CURLE_FILESIZE_EXCEEDED;
    if (refusedPeer) {
      std::snprintf(errorText, sizeof errorText,
                    "The authorities trusted for tests apply only to servers on this computer, not to %s.",
                    refusedPeer->c_str());
    }
    if (result == CURLE_FILESIZE_EXCEEDED) {
      std::snprintf(errorText, sizeof errorText, "The response is larger than %lld bytes",
                    static_cast<long long>(maxBodyBytes));
    }
    if (out != nullptr) {
      errno = 0;
      // What the stream still held reaches the file here, or fails to.
      if (std::fclose(out) != 0 && result == CURLE_OK) {
        result = CURLE_WRITE_ERROR;
        writeError = errno != 0 ? errno : EIO;
      }
    }
    out = nullptr;
    if (result != CURLE_OK) {
      HTTPSocket::Failure failure;
      failure.code = static_cast<std::int64_t>(result);
      failure.limit = limitPassed(result);
      if (result == CURLE_WRITE_ERROR && writeError != 0 && file) {
        failure.writeError = base::Error::ofSystem(writeError);
        failure.reason = "Cannot write the file " + file->string() + ": " + failure.writeError->text();
      } else {
        failure.reason = errorText[0] != '\0' ? errorText : curlDriver().curl().easyStrerror(result);
      }
      queue([failure](HTTPSocket& socket) {
        if (auto handler = socket.Error) handler(failure);
      });
      return;
    }
    queueHeaders();
    if (method == "HEAD") return;  // its headers are its whole answer
    if (file) {
      queue([url = effectiveURL(), status = responseCode(), path = *file](HTTPSocket& socket) {
        if (auto handler = socket.FileReceived) handler(url, status, path);
      });
    } else {
      queue([url = effectiveURL(), status = responseCode(), content = std::move(body)](HTTPSocket& socket) {
        if (auto handler = socket.PageReceived) handler(url, status, content);
      });
    }
  }
};

namespace {

// libcurl is done with the handle: the events are queued and the handle goes.
void finishTransfer(void* transfer, CURLcode result) {
  auto& t = *static_cast<HTTPSocket::Transfer*>(transfer);
  t.finish(result);
  curlDriver().remove(t.easy);
  curlDriver().curl().easyCleanup(t.easy);
  t.easy = nullptr;
}

}  // namespace

std::shared_ptr<HTTPSocket> HTTPSocket::create() { return std::shared_ptr<HTTPSocket>(new HTTPSocket); }

HTTPSocket::~HTTPSocket() { Disconnect(); }

bool HTTPSocket::IsConnected() const { return transfer_ != nullptr; }

void HTTPSocket::Disconnect() { transfer_.reset(); }

void HTTPSocket::setLoopbackTestCertificates(const std::filesystem::path& pemFile) {
  curlDriver().loopbackTestCertificates = pemFile;
}

void HTTPSocket::setTrustedCertificates(const std::filesystem::path& pemFile) {
  curlDriver().trustedCertificates = pemFile;
}

void HTTPSocket::SendRequest(const std::string& method, const std::string& url,
                             const std::optional<std::filesystem::path>& file) {
  Disconnect();
  auto transfer = std::make_unique<Transfer>();
  Transfer& t = *transfer;
  t.owner = this;
  t.method = method;
  t.file = file;
  transfer_ = std::move(transfer);
  if (file) {
    // Never written through a link: its target could be any file of the user's.
    const int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    const int openError = errno;
    t.out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (t.out == nullptr) {
      if (fd >= 0) ::close(fd);
      Failure failure;
      failure.code = CURLE_WRITE_ERROR;
      if (openError != ELOOP) failure.writeError = base::Error::ofSystem(openError);
      const std::string why = failure.writeError ? failure.writeError->text() : "it is a symbolic link";
      failure.reason = "Cannot write the file " + file->string() + ": " + why;
      t.queue([failure](HTTPSocket& socket) {
        if (auto handler = socket.Error) handler(failure);
      });
      return;
    }
  }
  CurlDriver* driver = nullptr;
  try {
    driver = &curlDriver();
  } catch (const RuntimeException& error) {
    t.queue([reason = std::string(error.what())](HTTPSocket& socket) {
      if (auto handler = socket.Error) handler(Failure{CURLE_FAILED_INIT, reason});
    });
    return;
  }
  const CurlLibrary& curl = driver->curl();
  t.easy = curl.easyInit();
  CURL* easy = t.easy;
  curl.easySetopt(easy, CURLOPT_URL, url.c_str());
  if (method == "HEAD") {
    curl.easySetopt(easy, CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    curl.easySetopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easySetopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const bool loopbackTest = driver->trustedCertificates.empty() && !driver->loopbackTestCertificates.empty() &&
                            base::isLoopbackHttpsAddress(url);
  const std::filesystem::path& trusted = loopbackTest ? driver->loopbackTestCertificates : driver->trustedCertificates;
  if (loopbackTest) {
    // Checked on every connection, those of redirections included.
    curl.easySetopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::onlyLoopbackPeers);
    curl.easySetopt(easy, CURLOPT_PREREQDATA, &t);
  }
  if (!trusted.empty()) {
    curl.easySetopt(easy, CURLOPT_CAINFO, trusted.c_str());
    curl.easySetopt(easy, CURLOPT_CAPATH, nullptr);
    // A file named again may hold other authorities by then: read it every time.
    curl.easySetopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  }
  curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl.easySetopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
  curl.easySetopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl.easySetopt(easy, CURLOPT_HEADERDATA, &t);
  curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl.easySetopt(easy, CURLOPT_WRITEDATA, &t);
  curl.easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl.easySetopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  curl.easySetopt(easy, CURLOPT_XFERINFODATA, &t);
  if (IdleTimeout.count() > 0) {
    t.idleLimitMs = IdleTimeout.count();
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.idleLimitMs));
    t.noteActivity();
    t.armIdleTimer(t.idleLimitMs);
  }
  t.sentMs = mainScheduler().clock().nowMs();
  if (TotalTimeout.count() > 0) {
    t.totalLimitMs = TotalTimeout.count();
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(t.totalLimitMs));
  }
  if (MaxBodyBytes > 0) {
    t.maxBodyBytes = MaxBodyBytes;
    curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxBodyBytes));
  }
  driver->add(easy, &t, &finishTransfer);
}

void HTTPSocket::raisePending() {
  // Each event is taken off the queue before it is raised: a handler may
  // disconnect this socket or send a new request, which ends this transfer.
  const auto generation = [this] { return transfer_ ? transfer_->generation : 0; };
  while (transfer_ && !transfer_->pending.empty()) {
    const std::uint64_t current = generation();
    auto event = std::move(transfer_->pending.front());
    transfer_->pending.erase(transfer_->pending.begin());
    const bool last = transfer_->pending.empty() && transfer_->easy == nullptr;
    event(*this);
    // A finished request lets go once its last event is out.
    if (last && generation() == current) transfer_.reset();
  }
}

}  // namespace crv
