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

}  // namespace

std::optional<std::chrono::milliseconds> packageStallLimitOf(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 100 || value > kPackageStallLimit.count()) return std::nullopt;
  return std::chrono::milliseconds(value);
}

std::chrono::milliseconds packageTransferLimit(std::int64_t announcedSize) {
  const std::int64_t bytes = std::clamp<std::int64_t>(announcedSize, 0, kMaximumPackageSize);
  return kPackageStallLimit + std::chrono::milliseconds(bytes * 1000 / kPackageFloorBytesPerSecond);
}

PackageDownload::PackageDownload(Hooks hooks, DownloadPanel& panel)
    : hooks_(std::move(hooks)), panel_(panel), timer_(hooks_.makeTimer([this] { progressCalculatorAction(); })) {}

PackageDownload::~PackageDownload() { abandon(); }

void PackageDownload::abandon() {
  if (isDownloading_) return stop(true);
  if (socket_) stop(false);
}

void PackageDownload::start(const ReleasePackage& release, const std::filesystem::path& destination,
                            std::optional<DownloadLock> lock) {
  if (socket_) stop(false);
  release_ = release;
  if (release.size > kMaximumPackageSize) {
    destination_.clear();
    panel_.displayError("Unable to download new version",
                        "The release announces " + std::to_string(release.size) +
                            " bytes, more than the largest package taken (" + std::to_string(kMaximumPackageSize) +
                            " bytes).");
    return;
  }
  destination_ = destination;
  lock_ = std::move(lock);
  panel_.showDownloadLayout(downloadingTitle(release.version), kCalculatingTimeRemaining);
  counters_.last = 0;
  timer_->start(hooks_.progressPeriod, services::TimerRuns::Repeatedly);
  isDownloading_ = true;
  hooks_.log(std::string("YsUpdateEngineV9.downloadRemoteArchive downloading ") + q + release.url + q + " to " + q +
             destination.string() + q + ".");

  socket_ = hooks_.sockets();
  // A shorter stall limit is a test's, for a server on this computer only.
  const bool testServer = base::isLoopbackHttpsAddress(release.url);
  socket_->idleTimeout = testServer ? hooks_.idleTimeout : std::max(hooks_.idleTimeout, kPackageStallLimit);
  socket_->totalTimeout = packageTransferLimit(release.size);
  socket_->events.headersReceived = [this](const std::string& url, std::int64_t status, const HttpHeaders& headers) {
    headersReceived(url, status, headers);
  };
  socket_->events.progress = [this](std::int64_t received, std::int64_t total) { progressed(received, total); };
  socket_->events.error = [this](std::int64_t number, const std::string& reason) { failed(number, reason); };
  socket_->events.fileReceived = [this](const std::string& url, std::int64_t, const std::filesystem::path& file) {
    finished(url, file);
  };
  socket_->send("GET", release.url, destination);
}

void PackageDownload::headersReceived(const std::string& url, std::int64_t status, const HttpHeaders& headers) {
  hooks_.log("YsUpdateEngineV9.downloader.HeadersReceived Status: " + std::to_string(status));
  if (status == 200 && !base::equals(url, release_.url, base::CaseSensitivity::Insensitive)) {
    hooks_.log(std::string("YsUpdateEngineV9.downloader.HeadersReceived redirected to ") + q + url + q + ".");
  }
  for (const auto& [name, value] : headers) hooks_.log(name + "\t" + value);
  if (status != 200) {
    // The body of an error page is no package: the transfer stops here.
    stop(true);
    panel_.displayError("Error accessing URL: " + std::to_string(status), url);
    return;
  }
  for (const auto& [name, value] : headers) {
    if (!base::equals(name, "Content-Length", base::CaseSensitivity::Insensitive)) continue;
    if (byteCount(value) != release_.size) return refuseSize(url);
    panel_.setDownloadProgress(0.0);
  }
}

void PackageDownload::refuseSize(const std::string& url) {
  stop(true);
  panel_.displayError("The file size doesn't match",
                      "Please contact Tarnwick as there may be a configuration error: " + url);
}

void PackageDownload::progressed(std::int64_t received, std::int64_t total) {
  // A body longer than the release's package is not the package, announced or not.
  if (received > release_.size) return refuseSize(release_.url);
  if (const std::optional<double> percent = downloadPercent(received, total)) panel_.setDownloadProgress(percent);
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

void PackageDownload::failed(std::int64_t number, const std::string& reason) {
  stop(true);
  hooks_.log("YsUpdateEngineV9.downloader.Error " + std::to_string(number) + " " + reason);
  panel_.displayError("Unable to download new version", transferFailureText(number, reason));
}

void PackageDownload::finished(const std::string& url, const std::filesystem::path& file) {
  stop(false);
  if (fileReceived) fileReceived(url, file);
}

void PackageDownload::cancel() {
  hooks_.log("Cancelling the download...");
  const bool running = isDownloading_;
  stop(running);
  panel_.showAvailableLayout(availableTitle(release_.version),
                             availableSubtitle(release_.size, hooks_.currentVersion ? hooks_.currentVersion() : ""));
}

void PackageDownload::stop(bool removeFile) {
  timer_->stop();
  isDownloading_ = false;
  if (socket_) {
    // Let go of the socket after its event has returned: it keeps itself alive meanwhile.
    socket_->events = {};
    socket_->disconnect();
    socket_.reset();
  }
  if (removeFile && !destination_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(destination_, ignored);
  }
  lock_.reset();
}

}  // namespace update
