#include "PackageDownload.h"

#include "base/LoopbackAddress.h"
#include "base/Text.h"

#include <algorithm>
#include <charconv>

namespace update {
namespace {

constexpr char q = '"';

// A header's value as a byte count; none when it is not one.
std::optional<std::int64_t> byteCount(std::string_view text) {
  text = base::trimWhitespace(text);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) return std::nullopt;
  return value;
}

// How often a running transfer's progress is judged: often enough that a
// stall ends it soon after one whole limit.
std::chrono::milliseconds stallCheckPeriod(std::chrono::milliseconds limit) {
  return std::max(limit / 6, std::chrono::milliseconds(10));
}

}  // namespace

std::optional<std::chrono::milliseconds> packageStallLimitOf(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 100 || value > kPackageStallLimit.count()) return std::nullopt;
  return std::chrono::milliseconds(value);
}

PackageDownload::PackageDownload(Hooks hooks, DownloadPanel& panel)
    : hooks_(std::move(hooks)),
      panel_(panel),
      timer_(hooks_.makeTimer([this] { progressCalculatorAction(); })),
      stallTimer_(hooks_.makeTimer([this] { checkProgress(); })) {}

PackageDownload::~PackageDownload() { abandon(); }

void PackageDownload::abandon() {
  if (socket_ || partialFolder_) stop();
}

std::chrono::milliseconds PackageDownload::now() const {
  return std::chrono::milliseconds(static_cast<std::int64_t>(hooks_.microseconds() / 1000.0));
}

void PackageDownload::start(const ReleasePackage& release, const std::filesystem::path& destination,
                            std::optional<DownloadLock> lock) {
  abandon();
  release_ = release;
  destination_ = destination;
  if (release.size > kMaximumPackageSize) {
    panel_.displayError(kUnableToDownloadTitle,
                        "The release announces " + std::to_string(release.size) +
                            " bytes, more than the largest package taken (" + std::to_string(kMaximumPackageSize) +
                            " bytes).");
    return;
  }
  // Under the lock no other download runs: what its record names, and a
  // partial package beside the destination, a download of a program that
  // was killed left.
  if (lock) {
    const ClearedDownload cleared = clearUnfinishedDownload(*lock, *hooks_.files);
    if (cleared.removed) {
      hooks_.log(std::string("YsUpdateEngineV9.downloadRemoteArchive removed what an earlier download left: ") + q +
                 cleared.removed->partialFolder.string() + q + ".");
    }
    if (cleared.left) hooks_.log("YsUpdateEngineV9.downloadRemoteArchive " + cleared.left->text());
    for (const base::Error& left : hooks_.files->removeStaleReplacements(destination, std::chrono::milliseconds(0))) {
      hooks_.log("YsUpdateEngineV9.downloadRemoteArchive " + left.text());
    }
  }
  // The package arrives beside the destination, on its volume, so that it
  // can take the destination's place in one step once it is verified.
  const base::Result<std::filesystem::path> folder = hooks_.files->replacementFolder(destination);
  if (!folder) return panel_.displayError(kUnableToDownloadTitle, folder.error().text());
  if (lock) {
    std::error_code ignored;
    const DownloadUnderWay underWay{std::filesystem::absolute(destination, ignored),
                                    std::filesystem::absolute(*folder, ignored)};
    // Without its record, a download killed halfway would leave its folder for good.
    if (const base::Result<void> noted = rememberDownload(*lock, underWay); !noted) {
      hooks_.files->remove(*folder);
      return panel_.displayError(kUnableToDownloadTitle, noted.error().text());
    }
  }
  partialFolder_ = *folder;
  partial_ = *folder / destination.filename();
  lock_ = std::move(lock);
  panel_.showDownloadLayout(downloadingTitle(release.version), kCalculatingTimeRemaining);
  counters_.last = 0;
  received_ = 0;
  timer_->start(hooks_.progressPeriod, services::TimerRuns::Repeatedly);
  isDownloading_ = true;
  hooks_.log(std::string("YsUpdateEngineV9.downloadRemoteArchive downloading ") + q + release.url + q + " to " + q +
             destination.string() + q + ".");

  // A shorter stall limit is a test's, for a server on this computer only.
  const std::chrono::milliseconds limit =
      base::isLoopbackHttpsAddress(release.url) ? std::min(hooks_.stallLimit, kPackageStallLimit) : kPackageStallLimit;
  floor_ = ProgressFloor(limit, kPackageFloorBytesPerSecond);
  floor_.start(now());
  stallTimer_->start(stallCheckPeriod(limit), services::TimerRuns::Repeatedly);

  // The stall check bounds the transfer, its connection included; the
  // socket itself waits as long as it is let.
  socket_ = hooks_.sockets();
  socket_->events.headersReceived = [this](const std::string& url, std::int64_t status, const HttpHeaders& headers) {
    headersReceived(url, status, headers);
  };
  socket_->events.progress = [this](std::int64_t received, std::int64_t total) { progressed(received, total); };
  socket_->events.error = [this](const TransferFailure& failure) { failed(failure); };
  socket_->events.fileReceived = [this](const std::string& url, std::int64_t, const std::filesystem::path&) {
    finished(url);
  };
  socket_->send("GET", release.url, partial_);
}

void PackageDownload::headersReceived(const std::string& url, std::int64_t status, const HttpHeaders& headers) {
  hooks_.log("YsUpdateEngineV9.downloader.HeadersReceived Status: " + std::to_string(status));
  if (status == 200 && !base::equals(url, release_.url, base::CaseSensitivity::Insensitive)) {
    hooks_.log(std::string("YsUpdateEngineV9.downloader.HeadersReceived redirected to ") + q + url + q + ".");
  }
  for (const auto& [name, value] : headers) hooks_.log(name + "\t" + value);
  // The body of an error page is no package: the transfer stops here.
  if (status != 200) return refuse(errorAccessingURLTitle(status), url);
  for (const auto& [name, value] : headers) {
    if (!base::equals(name, "Content-Length", base::CaseSensitivity::Insensitive)) continue;
    if (byteCount(value) != release_.size) return refuseSize(url);
    panel_.setDownloadProgress(0.0);
  }
}

void PackageDownload::refuseSize(const std::string& url) {
  refuse(kSizeMismatchTitle, sizeMismatchMessage(url));
}

void PackageDownload::refuse(const std::string& title, const std::string& message) {
  stop();
  panel_.displayError(title, message);
}

void PackageDownload::progressed(std::int64_t received, std::int64_t total) {
  // A body longer than the release's package is not the package, announced or not.
  if (received > release_.size) return refuseSize(release_.url);
  if (const std::optional<double> percent = downloadPercent(received, total)) panel_.setDownloadProgress(percent);
  received_ = received;
  counters_.current = static_cast<std::uint64_t>(received);
  counters_.total = total > 0 ? static_cast<std::uint64_t>(total) : 0;
}

void PackageDownload::progressCalculatorAction() {
  if (!isDownloading_) return;
  const std::optional<std::string> subtitle = downloadSubtitle(counters_, hooks_.progressPeriod);
  if (!subtitle) return;
  panel_.setSubtitle(*subtitle);
  counters_.last = counters_.current;
}

void PackageDownload::checkProgress() {
  if (!isDownloading_) return;
  const std::optional<std::int64_t> moved = floor_.stalled(now(), received_);
  if (!moved) return;
  hooks_.log("YsUpdateEngineV9.downloader.Error stalled: " + std::to_string(*moved) + " bytes in " +
             std::to_string(floor_.window().count()) + " ms, less than " + std::to_string(floor_.minimumBytes()) + ".");
  refuse(kUnableToDownloadTitle, stalledTransferText(*moved, floor_.window()));
}

void PackageDownload::failed(const TransferFailure& failure) {
  stop();
  hooks_.log("YsUpdateEngineV9.downloader.Error " + std::to_string(failure.number) + " " + failure.reason);
  // The socket has no bounds of its own here: the stall check bounds the transfer.
  panel_.displayError(kUnableToDownloadTitle, socketFailureText(failure, TransferLimits{}, destination_.parent_path()));
}

void PackageDownload::finished(const std::string& url) {
  endTransfer();
  hooks_.log("File download finished, checking...");
  const base::Result<void> genuine = verify ? verify(partial_) : base::Error("Downloaded file is invalid");
  if (!genuine) return refuse(kUnableToValidateTitle, genuine.error().text());
  if (const base::Result<void> placed = hooks_.files->replace(destination_, partial_); !placed) {
    return refuse(kUnableToPlaceDownloadTitle, placed.error().text());
  }
  partialFolder_.reset();  // it went with the swap
  releaseLock();
  if (fileReceived) fileReceived(url, destination_);
}

void PackageDownload::cancel() {
  hooks_.log("Cancelling the download...");
  stop();
  panel_.showAvailableLayout(availableTitle(release_.version),
                             availableSubtitle(release_.size, hooks_.currentVersion ? hooks_.currentVersion() : ""));
}

void PackageDownload::endTransfer() {
  timer_->stop();
  stallTimer_->stop();
  isDownloading_ = false;
  if (socket_) {
    // Let go of the socket after its event has returned: it keeps itself alive meanwhile.
    socket_->events = {};
    socket_->disconnect();
    socket_.reset();
  }
}

void PackageDownload::stop() {
  endTransfer();
  if (partialFolder_) hooks_.files->remove(*partialFolder_);
  partialFolder_.reset();
  releaseLock();
}

void PackageDownload::releaseLock() {
  // The record goes once the transfer's folder has: a program killed between
  // the two leaves a record of a folder that is gone, which is harmless.
  if (lock_) forgetDownload(*lock_);
  lock_.reset();
}

}  // namespace update
