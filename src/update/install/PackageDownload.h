#pragma once
// The download of a release's installer package into a file, as the update
// panel shows it: the transfer over an HttpSocket (no request headers, so
// no compressed encoding and "Content-Length" is the package's size), the
// response's checks, progress on the bar, a once-a-second subtitle with rate
// and time remaining, and cancel. The package arrives under a temporary name
// in a fresh folder beside the destination and takes the destination's place
// only once it is whole and verified: a transfer that fails, is cut or
// cancelled, or brings a file that is not the package, leaves the file that
// was there as it was, and no partial file and no timer behind. Pure: the
// socket, the files, the timers and the panel come in from outside.

#include "DownloadLock.h"
#include "DownloadRecord.h"
#include "DownloadTexts.h"
#include "HttpSocket.h"
#include "PackageValidation.h"
#include "ProgressFloor.h"
#include "ReplacingFiles.h"
#include "services/LoopTimer.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace update {

// A package download must keep moving: it ends when it received less than
// kPackageFloorBytesPerSecond on average over the last kPackageStallLimit
// (nothing at all included). A server that sends a byte now and then is let
// go within a minute or two; a slow but steady link (2 KB/s) finishes, in a
// time that the package's size bounds.
inline constexpr std::chrono::milliseconds kPackageStallLimit{60000};
inline constexpr std::int64_t kPackageFloorBytesPerSecond = 1024;
// A shorter stall limit asked for by name (the end-to-end tests'
// environment): a whole number of milliseconds from 100 to
// kPackageStallLimit; anything else counts as not given. A download takes a
// shorter limit only from a server on this computer (a loopback address, as
// the tests' servers are); nothing lengthens it.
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
    // The fresh folder the package arrives in, and its swap into the
    // destination's place (the kit's atomic save in the program).
    std::shared_ptr<ReplacingFiles> files;
    services::TimerFactory makeTimer;
    // The main loop's clock in microseconds, the one its timers keep.
    std::function<double()> microseconds;
    std::function<void(const std::string& message)> log;
    // The running version's text, for the subtitle a cancel restores.
    std::function<std::string()> currentVersion;
    // A shorter stall limit (see packageStallLimitOf).
    std::chrono::milliseconds stallLimit = kPackageStallLimit;
    std::chrono::milliseconds progressPeriod{1000};
  };

  PackageDownload(Hooks hooks, DownloadPanel& panel);
  PackageDownload(const PackageDownload&) = delete;
  PackageDownload& operator=(const PackageDownload&) = delete;
  ~PackageDownload();

  // downloadRemoteArchive: starts the download of the release's "u" for
  // `destination` and shows the download layout. The lock, when given, is
  // held until the transfer ends; under it, what earlier downloads left (the
  // one its record names, partial packages beside the destination) is
  // removed first, and the transfer is recorded beside the lock before it
  // starts (DownloadRecord.h), so that a killed program's is cleared later.
  void start(const ReleasePackage& release, const std::filesystem::path& destination,
             std::optional<DownloadLock> lock = std::nullopt);
  // The Cancel button: stops the transfer, removes its partial file and
  // offers the release again.
  void cancel();
  // Stops a transfer that runs and removes its partial file, the panel left
  // as it is (the window is closing). Also done when the download goes.
  void abandon();

  // True only while a transfer runs.
  bool isDownloading() const { return isDownloading_; }
  const DownloadCounters& counters() const { return counters_; }
  bool progressTimerRunning() const { return timer_->armed(); }

  // The whole body arrived with status 200, under its temporary name: the
  // release's package or not. Without a check no file is taken.
  std::function<base::Result<void>(const std::filesystem::path& file)> verify;
  // The verified package has taken the destination's place (final URL, destination).
  std::function<void(const std::string& url, const std::filesystem::path& file)> fileReceived;

  // The progress timer's tick (progressCalculator_Action).
  void progressCalculatorAction();

 private:
  void headersReceived(const std::string& url, std::int64_t status, const HttpHeaders& headers);
  void progressed(std::int64_t received, std::int64_t total);
  void failed(const TransferFailure& failure);
  void finished(const std::string& url);
  // The stall check's tick: ends a transfer that moves too little.
  void checkProgress();
  std::chrono::milliseconds now() const;
  // Ends the transfer: socket, timers and flag; the partial file stays.
  void endTransfer();
  // Ends the transfer and lets go of all it held: its partial file and folder, the lock.
  void stop();
  // Forgets the transfer's record and lets go of the lock.
  void releaseLock();
  void refuseSize(const std::string& url);
  void refuse(const std::string& title, const std::string& message);

  Hooks hooks_;
  DownloadPanel& panel_;
  std::unique_ptr<services::LoopTimer> timer_;
  std::unique_ptr<services::LoopTimer> stallTimer_;
  std::shared_ptr<HttpSocket> socket_;
  ReleasePackage release_;
  std::filesystem::path destination_;
  // The fresh folder beside the destination and the file in it that the socket writes.
  std::optional<std::filesystem::path> partialFolder_;
  std::filesystem::path partial_;
  DownloadCounters counters_;
  std::int64_t received_ = 0;  // of this transfer
  ProgressFloor floor_{kPackageStallLimit, kPackageFloorBytesPerSecond};
  std::optional<DownloadLock> lock_;
  bool isDownloading_ = false;
};

}  // namespace update
