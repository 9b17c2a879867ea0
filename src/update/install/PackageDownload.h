#pragma once
// The download of a release's installer package into a file, as the update
// panel shows it: the transfer over an HttpSocket (no request headers, so
// no compressed encoding and "Content-Length" is the package's size), the
// response's checks, progress on the bar, a once-a-second subtitle with rate
// and time remaining, and cancel. A transfer that fails or is cut leaves no
// partial file behind and no timer running. The finished file goes to
// `fileReceived` for verification. Pure: the socket, the timer and the panel
// come in from outside.

#include "DownloadLock.h"
#include "DownloadTexts.h"
#include "HttpSocket.h"
#include "PackageValidation.h"
#include "services/LoopTimer.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace update {

// The longest time a package download may receive nothing before it fails.
inline constexpr std::chrono::milliseconds kPackageStallLimit{60000};
// The slowest average rate a package download may keep: a transfer that
// takes longer in all than its announced size at this rate, plus one stall
// limit, fails, so a server that sends a byte now and then cannot keep it
// going for ever.
inline constexpr std::int64_t kPackageFloorBytesPerSecond = 16 * 1024;
// The longest a download of a package of `announcedSize` bytes may take in all.
std::chrono::milliseconds packageTransferLimit(std::int64_t announcedSize);
// A shorter limit asked for by name (the end-to-end tests' environment): a
// whole number of milliseconds from 100 to kPackageStallLimit; anything else
// counts as not given. A download takes a shorter limit only from a server on
// this computer (a loopback address, as the tests' servers are).
std::optional<std::chrono::milliseconds> packageStallLimitOf(std::string_view text);

// What the download shows on the update window's update panel.
class DownloadPanel {
 public:
  virtual ~DownloadPanel() = default;
  // Notes hidden, window shortened to end 20 points below them, the Cancel
  // button (Escape) in the pull-down's place, the bar shown indeterminate.
  virtual void showDownloadLayout(const std::string& title, const std::string& subtitle) = 0;
  // Back to the release as first offered: notes, pull-down, height 400.
  virtual void showAvailableLayout(const std::string& title, const std::string& subtitle) = 0;
  // The verified package: Update becomes the default button, the bar goes.
  virtual void showDownloadedLayout(const std::string& title, const std::string& subtitle) = 0;
  // The bar's value in percent; none makes it indeterminate.
  virtual void setDownloadProgress(std::optional<double> percent) = 0;
  virtual void setSubtitle(const std::string& text) = 0;
  // The status panel's error state (which also logs it).
  virtual void displayError(const std::string& title, const std::string& message) = 0;
};

class PackageDownload {
 public:
  struct Hooks {
    HttpSocketFactory sockets;
    services::TimerFactory makeTimer;
    std::function<void(const std::string& message)> log;
    // The running version's text, for the subtitle a cancel restores.
    std::function<std::string()> currentVersion;
    std::chrono::milliseconds idleTimeout = kPackageStallLimit;
    std::chrono::milliseconds progressPeriod{1000};
  };

  PackageDownload(Hooks hooks, DownloadPanel& panel);
  PackageDownload(const PackageDownload&) = delete;
  PackageDownload& operator=(const PackageDownload&) = delete;
  ~PackageDownload();

  // downloadRemoteArchive: starts the download of the release's "u" into
  // `destination` (created or emptied) and shows the download layout. The
  // lock, when given, is held until the transfer ends.
  void start(const ReleasePackage& release, const std::filesystem::path& destination,
             std::optional<DownloadLock> lock = std::nullopt);
  // The Cancel button: stops the transfer, removes the partial file and
  // offers the release again.
  void cancel();
  // Stops a transfer that runs and removes its partial file, the panel left
  // as it is (the window is closing). Also done when the download goes.
  void abandon();

  // True only while a transfer runs.
  bool isDownloading() const { return isDownloading_; }
  const DownloadCounters& counters() const { return counters_; }
  bool progressTimerRunning() const { return timer_->armed(); }

  // The whole file arrived with status 200 (final URL, file); verification follows.
  std::function<void(const std::string& url, const std::filesystem::path& file)> fileReceived;

  // The progress timer's tick (progressCalculator_Action).
  void progressCalculatorAction();

 private:
  void headersReceived(const std::string& url, std::int64_t status, const HttpHeaders& headers);
  void progressed(std::int64_t received, std::int64_t total);
  void failed(std::int64_t number, const std::string& reason);
  void finished(const std::string& url, const std::filesystem::path& file);
  // Ends the transfer: socket, timer and flag, and the partial file when asked.
  void stop(bool removeFile);
  void refuseSize(const std::string& url);

  Hooks hooks_;
  DownloadPanel& panel_;
  std::unique_ptr<services::LoopTimer> timer_;
  std::shared_ptr<HttpSocket> socket_;
  ReleasePackage release_;
  std::filesystem::path destination_;
  DownloadCounters counters_;
  std::optional<DownloadLock> lock_;
  bool isDownloading_ = false;
};

}  // namespace update
