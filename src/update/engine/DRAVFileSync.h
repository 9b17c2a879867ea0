#pragma once
// DRAVFileSync keeps one local file equal to the remote file at `URL`. A
// local copy that carries the remote date of its download (the extended
// attribute "com.tarnwick.remoteModDate") is checked with a HEAD: an
// unchanged "Last-Modified" (letter case aside) keeps it. Otherwise a GET
// writes the remote file into a fresh folder beside the copy; when the owner
// accepts it (`validateFile`), it replaces the copy in one step and the new
// date is written. Every outcome ends in `complete`, failures included. A
// download cut off (flushCache, the synchroniser going) leaves no partial
// copy; one left by a program that was killed is removed by a later
// synchronisation once no transfer can still be writing it.
// Its requests are bounded by kFeedTransferLimits unless told otherwise.
// Pure: no platform here.

#include "DRAVLight.h"
#include "FileSyncStorage.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace update {

inline constexpr const char* kRemoteModDateAttribute = "com.tarnwick.remoteModDate";

// A feed is a small text: a server that stops sending, takes longer than a
// minute, or sends more than this is not waited for nor stored. The same
// size bounds the cached copy when it is read.
inline constexpr std::int64_t kFeedMaxBytes = 4 * 1024 * 1024;
inline constexpr TransferLimits kFeedTransferLimits{std::chrono::seconds(30), std::chrono::seconds(60), kFeedMaxBytes};

class DRAVFileSync : public DRAVLight {
 public:
  DRAVFileSync(HttpSocketFactory sockets, std::shared_ptr<FileSyncStorage> files);
  ~DRAVFileSync() override;  // a download cut off here leaves no partial copy

  // The local copy of the latest synchronisation; kept afterwards.
  std::optional<std::filesystem::path> localFile;
  // The remote date stored on the local copy; "" when there is no copy or no date.
  std::string localFileLastDate() const;

  // Events of the synchroniser. They take the place of the fetcher's own
  // Error, receivedContent, receivedHeaders and receivedFile, which never
  // reach the owner; connectionChanged and receiveProgress do.
  //
  // The synchronisation failed: an HTTP status (reason: the URL), the
  // socket's failure, -1 (no folder for the download) or -2 (the replacement
  // failed). `complete` always follows.
  std::function<void(const TransferFailure& failure)> Error;
  // The synchronisation has ended; the local copy, if any, is the one to use.
  std::function<void()> complete;
  // A download of the remote file is about to start.
  std::function<void()> updatingLocalContent;
  // Accept (true) or reject the downloaded copy before it replaces the local
  // one; without a handler every copy is rejected.
  std::function<bool(const std::filesystem::path& downloaded)> validateFile;

  // Starts synchronising `file` with `URL`; earlier requests are abandoned.
  // Returns at once; the outcome arrives as events.
  void syncWithFile(const std::filesystem::path& file);
  // Abandons the requests in flight, and the partial copy of a download among them.
  void flushCache() override;

 protected:
  void raiseError(HttpSocket& socket, const RequestAttributes& attributes, const TransferFailure& failure) override;
  void raiseReceivedContent(HttpSocket& socket, const RequestAttributes& attributes, const std::string& url,
                            std::int64_t status, const Bytes& content) override;
  void raiseReceivedHeaders(HttpSocket& socket, const RequestAttributes& attributes, const std::string& url,
                            std::int64_t status) override;
  void raiseReceivedFile(HttpSocket& socket, const RequestAttributes& attributes, const std::string& url,
                         std::int64_t status, const std::filesystem::path& file) override;

 private:
  void downloadToTempFile();
  void raiseComplete();
  void fail(const TransferFailure& failure);
  // Removes a downloaded copy and the folder made for it.
  void discard(const std::filesystem::path& downloaded);

  std::shared_ptr<FileSyncStorage> files_;
  std::optional<std::filesystem::path> tempFile;
  bool downloadedFile = false;
};

}  // namespace update
