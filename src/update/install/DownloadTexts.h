#pragma once
// The texts the update panel shows about a download: the once-a-second
// subtitle with size, rate and time remaining, and the titles of the
// download's states. Pure: no platform here.

#include <chrono>
#include <cstdint>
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

// What the status panel says of a failed transfer: an HTTP status with its
// address ("500 https://..."), or for the connection's own failures (the
// socket's numbers, 1 to 99) its reason alone, in the user's words; the
// number is for the log.
std::string transferFailureText(std::int64_t number, const std::string& reason);

// What the status panel says of a transfer ended because it received only
// `received` bytes over `window`, too little to go on.
std::string stalledTransferText(std::int64_t received, std::chrono::milliseconds window);

}  // namespace update
