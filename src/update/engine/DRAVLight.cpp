/*
 * Runs each HEAD or GET to URL on a socket from the factory and keeps it in a table keyed by the
 * socket's address until it ends. The socket's events go through handlers that look the socket up
 * first, so a request missing from the table, because it ended or was abandoned, has its late
 * events dropped. Handlers record the Last-Modified and Content-Length headers, turn a non-200
 * body into an error, call the overridable raisers, then end the request. validateSignedData
 * splits a signed payload and checks its RSA signature with the configured key.
 */
#include "DRAVLight.h"

#include "RsaSignature.h"
#include "SignedData.h"
#include "base/Text.h"

#include <stdexcept>
#include <utility>

namespace update {
namespace {

constexpr const char* kLastModified = "Last-Modified";
constexpr const char* kContentLength = "Content-Length";
constexpr std::int64_t kStatusOK = 200;

// The first header whose name matches, ignoring letter case, wins; with none the result is "",
// which then replaces any earlier stored value.
std::string headerValue(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (base::equals(key, name, base::CaseSensitivity::Insensitive)) return value;
  }
  return {};
}

}  // namespace

DRAVLight::DRAVLight(HttpSocketFactory sockets) : sockets_(std::move(sockets)) {}

// The socket callbacks capture this, so every request still in flight is disconnected and its
// events cleared before the object goes.
DRAVLight::~DRAVLight() { abandonRequests(); }

void DRAVLight::flushCache() { abandonRequests(); }

void DRAVLight::getHeaders() { createNewSocket("HEAD", std::nullopt); }

void DRAVLight::getContent() { createNewSocket("GET", std::nullopt); }

void DRAVLight::getFile(const std::filesystem::path& file) { createNewSocket("GET", file); }

void DRAVLight::abandonRequests() {
  // Swapping first leaves the table empty before any socket is touched, and the swapped map keeps
  // each socket alive until its disconnect has run; no event or connectionChanged is raised.
  std::map<HttpSocket*, Request> abandoned;
  abandoned.swap(socketAttributes);
  for (auto& [key, request] : abandoned) {
    request.socket->events = {};
    request.socket->disconnect();
  }
}

// The table's shared_ptr owns the socket; the lambdas hold only its raw address as a key, so they
// never keep it alive.
void DRAVLight::createNewSocket(const std::string& command, const std::optional<std::filesystem::path>& file) {
  std::shared_ptr<HttpSocket> socket = sockets_();
  HttpSocket* key = socket.get();
  socket->events.error = [this, key](const TransferFailure& failure) { handleError(key, failure); };
  socket->events.headersReceived = [this, key](const std::string& url, std::int64_t status,
                                               const HttpHeaders& headers) { handleHeaders(key, url, status, headers); };
  socket->events.contentReceived = [this, key](const std::string& url, std::int64_t status, const Bytes& content) {
    handleContent(key, url, status, content);
  };
  socket->events.fileReceived = [this, key](const std::string& url, std::int64_t status,
                                            const std::filesystem::path& received) {
    handleFile(key, url, status, received);
  };
  socket->events.progress = [this, key](std::int64_t received, std::int64_t total) {
    handleProgress(key, received, total);
  };
  // Registered before send, so an event the socket raises at once already finds its request;
  // connectionChanged fires on every start, but on an end only when the table empties.
  socketAttributes[key] = Request{socket, RequestAttributes{command, file}};
  if (connectionChanged) connectionChanged();
  // Limits are copied into the socket here, so changing them later affects only later requests.
  socket->idleTimeout = limits.stall;
  socket->totalTimeout = limits.total;
  socket->maxBodyBytes = limits.maxBodyBytes;
  // A request into a file is always a GET, whatever it was asked as.
  socket->send(file ? "GET" : command, URL, file);
}

void DRAVLight::destroySocket(HttpSocket* socket) {
  const auto found = socketAttributes.find(socket);
  if (found == socketAttributes.end()) return;  // already ended or abandoned
  // A local copy keeps the socket alive past the erase, since this may run from inside that
  // socket's own callback.
  const std::shared_ptr<HttpSocket> ended = found->second.socket;
  socketAttributes.erase(found);
  ended->events = {};
  ended->disconnect();
  if (socketAttributes.empty() && connectionChanged) connectionChanged();
}

std::optional<DRAVLight::Request> DRAVLight::liveRequest(HttpSocket* socket) const {
  const auto found = socketAttributes.find(socket);
  if (found == socketAttributes.end()) return std::nullopt;
  return found->second;
}

void DRAVLight::handleError(HttpSocket* socket, const TransferFailure& failure) {
  const std::optional<Request> request = liveRequest(socket);
  if (!request) return;
  raiseError(*request->socket, request->attributes, failure);
  // If the handler emptied the table meanwhile, destroySocket finds nothing and returns.
  destroySocket(socket);
}

void DRAVLight::handleHeaders(HttpSocket* socket, const std::string& url, std::int64_t status,
                              const HttpHeaders& headers) {
  const std::optional<Request> request = liveRequest(socket);
  if (!request) return;
  // Stored before raising, so a headers handler reads this response's values.
  mremoteModificationDate = headerValue(headers, kLastModified);
  mremoteContentSize = headerValue(headers, kContentLength);
  // A HEAD's status is never an error: it reports its headers whatever they say.
  raiseReceivedHeaders(*request->socket, request->attributes, url, status);
  // Only a HEAD ends on its headers; a GET stays in the table until its body or its error arrives.
  if (base::equals(request->attributes.command, "HEAD", base::CaseSensitivity::Insensitive)) destroySocket(socket);
}

void DRAVLight::handleContent(HttpSocket* socket, const std::string& url, std::int64_t status, const Bytes& content) {
  const std::optional<Request> request = liveRequest(socket);
  if (!request) return;
  // Only status 200 counts as content; any other becomes an error numbered by the status with the
  // URL as its reason.
  if (status != kStatusOK) {
    raiseError(*request->socket, request->attributes, TransferFailure{status, url});
  } else {
    raiseReceivedContent(*request->socket, request->attributes, url, status, Bytes(content));
  }
  destroySocket(socket);
}

void DRAVLight::handleFile(HttpSocket* socket, const std::string& url, std::int64_t status,
                           const std::filesystem::path& file) {
  const std::optional<Request> request = liveRequest(socket);
  if (!request) return;
  // A body answered with another status stays in the file the socket wrote.
  if (status != kStatusOK) {
    raiseError(*request->socket, request->attributes, TransferFailure{status, url});
  } else {
    raiseReceivedFile(*request->socket, request->attributes, url, status, file);
  }
  destroySocket(socket);
}

void DRAVLight::handleProgress(HttpSocket* socket, std::int64_t received, std::int64_t total) {
  const std::optional<Request> request = liveRequest(socket);
  if (!request) return;
  // Progress never ends a request.
  if (receiveProgress) receiveProgress(*request->socket, request->attributes, received, total);
}

void DRAVLight::raiseError(HttpSocket& socket, const RequestAttributes& attributes, const TransferFailure& failure) {
  if (Error) Error(socket, attributes, failure);
}

void DRAVLight::raiseReceivedContent(HttpSocket& socket, const RequestAttributes& attributes, const std::string& url,
                                     std::int64_t status, const Bytes& content) {
  if (receivedContent) receivedContent(socket, attributes, url, status, content);
}

void DRAVLight::raiseReceivedHeaders(HttpSocket& socket, const RequestAttributes& attributes, const std::string& url,
                                     std::int64_t status) {
  if (receivedHeaders) receivedHeaders(socket, attributes, url, status);
}

void DRAVLight::raiseReceivedFile(HttpSocket& socket, const RequestAttributes& attributes, const std::string& url,
                                  std::int64_t status, const std::filesystem::path& file) {
  if (receivedFile) receivedFile(socket, attributes, url, status, file);
}

bool DRAVLight::validateSignedData(const Bytes& data, Bytes& content, std::string& message) const {
  if (!signingPublicKey) throw std::invalid_argument("DRAVLight.validateSignedData has no signing key");
  SignedDataParts parts = splitSignedData(data);
  // Content is handed out before any check, so a caller gets it even when validation fails.
  content = std::move(parts.content);
  const std::string keyText(signingPublicKey->begin(), signingPublicKey->end());
  try {
    if (!rsaKeyCheck(keyText)) {
      message = "DRAV Key failed to validate";
      return false;
    }
    // A signature text that is not hexadecimal carries no valid signature.
    const std::optional<Bytes> signature = decodeHex(parts.signatureText);
    // An empty signature is refused without calling rsaVerify.
    if (!signature || signature->empty() || !rsaVerify(content, *signature, keyText)) {
      message = "Data verification failed";
      return false;
    }
    return true;
  } catch (const CryptographyError& error) {
    message = "Cryptography error \"" + std::to_string(error.number()) + "\" : \"" + error.what() + "\".";
    return false;
  }
}

}  // namespace update
