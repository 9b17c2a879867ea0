#pragma once
// DRAVLight: a small asynchronous HTTP fetcher with a signature check. Each
// HEAD or GET to `URL` runs on a socket of its own and stays in the request
// table until it ends, exactly once: a HEAD after its headers or its error, a
// GET after its body or its error. The headers "Last-Modified" and
// "Content-Length" of the latest response are kept; a GET answered with a
// status other than 200 is an error whose number is the status and whose
// reason is the URL. Outcomes are
// events; a subclass may take one over (it then no longer reaches the owner).
//
// Requests that the table no longer holds (a flush, or a new synchronisation
// in the subclass, abandoned them) are disconnected at that moment, so no
// late event arrives for them. Pure: no platform here.

#include "update/install/HttpSocket.h"

#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace update {

// What the fetcher keeps about one request.
struct RequestAttributes {
  std::string command;                                // "HEAD" or "GET", as asked
  std::optional<std::filesystem::path> folderItem;    // the file that receives the body
};

class DRAVLight {
 public:
  explicit DRAVLight(HttpSocketFactory sockets);
  DRAVLight(const DRAVLight&) = delete;
  DRAVLight& operator=(const DRAVLight&) = delete;
  virtual ~DRAVLight();  // disconnects what is still in flight

  // The address of every request, read when a request starts.
  std::string URL;
  // The bounds of every request, read when a request starts (none by default).
  TransferLimits limits;
  // Free for the owner; never read here.
  std::any Tag;
  // The RSA public key for validateSignedData: the bytes of its hexadecimal text.
  std::optional<Bytes> signingPublicKey;

  // Headers of the latest response whose headers arrived ("" when absent).
  const std::string& remoteModificationDate() const { return mremoteModificationDate; }
  const std::string& remoteContentSize() const { return mremoteContentSize; }
  bool isConnected() const { return !socketAttributes.empty(); }

  // Events for the owner.
  std::function<void(HttpSocket& socket, const RequestAttributes&, const TransferFailure& failure)> Error;
  std::function<void(HttpSocket& socket, const RequestAttributes&, const std::string& url, std::int64_t status,
                     const Bytes& content)>
      receivedContent;
  std::function<void(HttpSocket& socket, const RequestAttributes&, const std::string& url, std::int64_t status)>
      receivedHeaders;
  std::function<void()> connectionChanged;
  std::function<void(HttpSocket& socket, const RequestAttributes&, const std::string& url, std::int64_t status,
                     const std::filesystem::path& file)>
      receivedFile;
  std::function<void(HttpSocket& socket, const RequestAttributes&, std::int64_t received, std::int64_t total)>
      receiveProgress;

  // Starts a new, empty request table; requests still in flight are
  // disconnected. This client keeps no response cache of its own to empty.
  virtual void flushCache();
  virtual void getHeaders();
  virtual void getContent();
  virtual void getFile(const std::filesystem::path& file);

  // Splits the signed payload `data`; `content` receives the signed content
  // (set before the check, kept when it fails). True when the signature
  // verifies with `signingPublicKey`. False with `message` "DRAV Key failed to
  // validate", "Data verification failed" or "Cryptography error ..." (and
  // `message` untouched on success). Without a key it throws
  // std::invalid_argument.
  virtual bool validateSignedData(const Bytes& data, Bytes& content, std::string& message) const;

 protected:
  // Raisers of the four events a subclass may take over; each raises the
  // owner's event by default.
  virtual void raiseError(HttpSocket& socket, const RequestAttributes& attributes, const TransferFailure& failure);
  virtual void raiseReceivedContent(HttpSocket& socket, const RequestAttributes& attributes, const std::string& url,
                                    std::int64_t status, const Bytes& content);
  virtual void raiseReceivedHeaders(HttpSocket& socket, const RequestAttributes& attributes, const std::string& url,
                                    std::int64_t status);
  virtual void raiseReceivedFile(HttpSocket& socket, const RequestAttributes& attributes, const std::string& url,
                                 std::int64_t status, const std::filesystem::path& file);

  // Disconnects every request in the table and empties it, raising nothing.
  void abandonRequests();

 private:
  struct Request {
    std::shared_ptr<HttpSocket> socket;
    RequestAttributes attributes;
  };

  void createNewSocket(const std::string& command, const std::optional<std::filesystem::path>& file);
  void destroySocket(HttpSocket* socket);
  // A copy of the request of a socket still in the table (a handler may end
  // or abandon it while it runs); none for one abandoned.
  std::optional<Request> liveRequest(HttpSocket* socket) const;

  void handleError(HttpSocket* socket, const TransferFailure& failure);
  void handleHeaders(HttpSocket* socket, const std::string& url, std::int64_t status, const HttpHeaders& headers);
  void handleContent(HttpSocket* socket, const std::string& url, std::int64_t status, const Bytes& content);
  void handleFile(HttpSocket* socket, const std::string& url, std::int64_t status, const std::filesystem::path& file);
  void handleProgress(HttpSocket* socket, std::int64_t received, std::int64_t total);

  HttpSocketFactory sockets_;
  std::map<HttpSocket*, Request> socketAttributes;
  std::string mremoteModificationDate;
  std::string mremoteContentSize;
};

}  // namespace update
