#pragma once
// The texts the update panel shows about a download: the once-a-second
// subtitle with size, rate and time remaining, and the titles of the
// download's states. Pure: no platform here.

#include "HttpSocket.h"
#include "base/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace update {

// The byte counters of a running download.
struct DownloadCounters {
  std::uint64_t current = 0;  // bytes received, as last reported
  std::uint64_t total = 0;    // the announced total, as last reported (0: unknown)
  std::uint64_t last = 0;     // bytes received at the last rate computation
};

// The subtitle of one timer tick: "<received> of <total> at <rate>ps. <time>
// remaining..."; without a known total, "<received> at <rate>ps.". None when
// no byte arrived since the last computation (the subtitle keeps its text).
std::optional<std::string> downloadSubtitle(const DownloadCounters& counters, std::chrono::milliseconds period);

// The progress bar's value for a report, in percent (0 to 100); none when the
// total is unknown.
std::optional<double> downloadPercent(std::int64_t received, std::int64_t total);

std::string downloadingTitle(const std::string& version);
inline constexpr const char* kCalculatingTimeRemaining = "Calculating time remaining...";
// The available release's title and subtitle, as the update panel first shows them.
std::string availableTitle(const std::string& version);
std::string availableSubtitle(std::int64_t packageSize, const std::string& currentVersion);
std::string downloadedTitle(const std::string& version);
std::string downloadedSubtitle();

// The titles the update window gives what goes wrong with a release: on its
// status panel, and in the boxes of the actions on it.
inline constexpr const char* kUnableToDownloadTitle = "Unable to download new version";
inline constexpr const char* kUnableToValidateTitle = "Unable to validate the downloaded file";
inline constexpr const char* kUnableToPlaceDownloadTitle = "Unable to save the downloaded update";
inline constexpr const char* kSizeMismatchTitle = "The file size doesn't match";
inline constexpr const char* kUnableToOpenPageTitle = "Unable to open the release's web page";
inline constexpr const char* kManualInstallTitle = "Please manually install this update.";
inline constexpr const char* kIgnoreQuestionTitle = "Are you sure you want to ignore this version?";
// "Error accessing URL: 404"
std::string errorAccessingURLTitle(std::int64_t status);
// The size mismatch's message, with the address that sent the wrong size.
std::string sizeMismatchMessage(const std::string& url);
// The boxes' titles that name the package's file.
std::string quarantineFailedTitle(const std::string& fileName);
std::string unableToSaveTitle(const std::string& fileName);
std::string unableToLaunchTitle(const std::string& fileName);

// What the status panel says of a failed transfer: an HTTP status with its
// address ("500 https://..."), or for the connection's own failures (the
// socket's numbers, 1 to 99) its reason alone, in the user's words; the
// number is for the log.
std::string transferFailureText(std::int64_t number, const std::string& reason);

// What the status panel says of a transfer ended because it received only
// `received` bytes over `window`, too little to go on.
std::string stalledTransferText(std::int64_t received, std::chrono::milliseconds window);

// What the status panel says of a request that failed in the socket: a bound
// of the request that ended it, in the user's words (`limits` says how long
// it was given); a body that could not be written into its file in `folder`;
// else the socket's reason, as transferFailureText gives it.
std::string socketFailureText(const TransferFailure& failure, const TransferLimits& limits,
                              const std::filesystem::path& folder);

// What the status panel says of a body that could not be written into a file
// in `folder`, by the system's `error`: a full disk says so, and where.
std::string writeFailureText(const base::Error& error, const std::filesystem::path& folder);

// The system's error `number` in its words after its number ("5 Input/output
// error"), as the update's boxes have always shown a file that could not be
// read.
base::Error numberedSystemError(int number);

}  // namespace update
