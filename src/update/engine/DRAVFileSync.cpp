#include "DRAVFileSync.h"

#include "base/Text.h"

#include <stdexcept>
#include <utility>

namespace update {
namespace {

// The synchroniser's own error numbers.
constexpr std::int64_t kNoDownloadFolder = -1;
constexpr std::int64_t kReplacementFailed = -2;

std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

DRAVFileSync::DRAVFileSync(HttpSocketFactory sockets, std::shared_ptr<FileSyncStorage> files)
    : DRAVLight(std::move(sockets)), files_(std::move(files)) {
  limits = kFeedTransferLimits;
}

DRAVFileSync::~DRAVFileSync() { flushCache(); }

void DRAVFileSync::flushCache() {
  const bool inFlight = isConnected();
  abandonRequests();
  // Only a download in flight has a partial copy; a finished one was moved or discarded.
  if (inFlight && tempFile) discard(*tempFile);
  tempFile.reset();
}

std::string DRAVFileSync::localFileLastDate() const {
  if (!localFile || !files_->exists(*localFile)) return {};
  const std::optional<Bytes> date = files_->attribute(*localFile, kRemoteModDateAttribute);
  return date ? textOf(*date) : std::string();
}

void DRAVFileSync::syncWithFile(const std::filesystem::path& file) {
  if (file.empty()) throw std::invalid_argument("DRAVFileSync.syncWithFile needs a file");
  // The requests of an earlier synchronisation belong to state replaced here.
  flushCache();
  localFile = file;
  downloadedFile = false;
  // Copies on their way that no transfer will finish: a transfer of another
  // copy of the program is younger than its whole-transfer limit. Without
  // such a limit none can be told apart.
  if (limits.total.count() > 0) files_->removeStaleReplacements(file, 2 * limits.total);
  const std::optional<Bytes> date =
      files_->exists(file) ? files_->attribute(file, kRemoteModDateAttribute) : std::nullopt;
  if (date) {
    getHeaders();
  } else {
    downloadToTempFile();
  }
}

void DRAVFileSync::downloadToTempFile() {
  const base::Result<std::filesystem::path> folder = files_->replacementFolder(*localFile);
  if (!folder) {
    fail(TransferFailure{kNoDownloadFolder, folder.error().text()});
    return;
  }
  if (updatingLocalContent) updatingLocalContent();
  tempFile = *folder / localFile->filename();
  getFile(*tempFile);
}

void DRAVFileSync::raiseComplete() {
  if (complete) complete();
}

void DRAVFileSync::fail(const TransferFailure& failure) {
  if (Error) Error(failure);
  raiseComplete();
}

void DRAVFileSync::discard(const std::filesystem::path& downloaded) {
  files_->remove(downloaded);
  files_->remove(downloaded.parent_path());
}

void DRAVFileSync::raiseError(HttpSocket&, const RequestAttributes& attributes, const TransferFailure& failure) {
  // A GET answered with an error leaves no half-made copy behind.
  if (attributes.folderItem) discard(*attributes.folderItem);
  fail(failure);
}

void DRAVFileSync::raiseReceivedContent(HttpSocket&, const RequestAttributes&, const std::string&, std::int64_t,
                                        const Bytes&) {
  // The synchroniser never fetches into memory.
}

void DRAVFileSync::raiseReceivedHeaders(HttpSocket&, const RequestAttributes& attributes, const std::string&,
                                        std::int64_t) {
  if (!base::equals(attributes.command, "HEAD", base::CaseSensitivity::Insensitive)) return;
  // The HEAD's status is not looked at: a missing date differs and downloads.
  const std::optional<Bytes> stored = localFile ? files_->attribute(*localFile, kRemoteModDateAttribute) : std::nullopt;
  if (stored && base::equals(textOf(*stored), remoteModificationDate(), base::CaseSensitivity::Insensitive)) {
    raiseComplete();
  } else {
    downloadToTempFile();
  }
}

void DRAVFileSync::raiseReceivedFile(HttpSocket&, const RequestAttributes&, const std::string&, std::int64_t,
                                     const std::filesystem::path& file) {
  const bool accepted = validateFile ? validateFile(file) : false;
  if (!accepted) {
    discard(file);
    raiseComplete();
    return;
  }
  if (const base::Result<void> replaced = files_->replace(*localFile, file); !replaced) {
    discard(file);
    fail(TransferFailure{kReplacementFailed, replaced.error().text()});
    return;
  }
  // The GET's own "Last-Modified"; a date that cannot be written only means
  // that the next synchronisation downloads again.
  const std::string& date = remoteModificationDate();
  files_->setAttribute(*localFile, kRemoteModDateAttribute, Bytes(date.begin(), date.end()));
  downloadedFile = true;
  raiseComplete();
}

}  // namespace update
