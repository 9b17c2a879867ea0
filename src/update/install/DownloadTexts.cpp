/*
 * Formats the update panel's texts about a download from byte counts, time spans and failures.
 * Each function builds its string only from its arguments, using the kit's byte and duration
 * formatters. downloadSubtitle derives the rate and time remaining from the counters. The failure
 * texts choose among a write error, a limit that ended the request and the socket's own reason.
 */
#include "DownloadTexts.h"

#include "kit/Formatting.h"

#include <cerrno>

namespace update {

// Rate is bytes since the last computation over the period. With last 1,000,000, current 3,000,000
// and 1000 ms, the rate is 2,000,000 bytes a second. With a total of 10,000,000, 7,000,000 /
// 2,000,000 gives 3.5 s remaining.
std::optional<std::string> downloadSubtitle(const DownloadCounters& counters, std::chrono::milliseconds period) {
  const std::int64_t delta = static_cast<std::int64_t>(counters.current - counters.last);
  // A current below last wraps and casts to a negative delta, so it also yields none, as does a
  // zero period, which would divide by zero.
  if (delta <= 0 || period.count() <= 0) return std::nullopt;
  const double rate = static_cast<double>(delta) / (static_cast<double>(period.count()) / 1000.0);
  const std::string received = Pelkit::formatBytes(counters.current);
  const std::string speed = Pelkit::formatBytes(static_cast<std::uint64_t>(rate)) + "ps.";
  // A total that is unknown or smaller than what arrived gives no remaining time.
  if (counters.total < counters.current || counters.total == 0) return received + " at " + speed;
  const double remaining = static_cast<double>(counters.total - counters.current) / rate;
  return received + " of " + Pelkit::formatBytes(counters.total) + " at " + speed + " " +
         Pelkit::formatTimeDuration(remaining, Pelkit::kDurationWords) + " remaining...";
}

// With 512 received of 2048 the result is 25; more received than total is held at 100, and a
// negative count or non-positive total gives none.
std::optional<double> downloadPercent(std::int64_t received, std::int64_t total) {
  if (total <= 0 || received < 0) return std::nullopt;
  const double percent = static_cast<double>(received) / static_cast<double>(total) * 100.0;
  return percent > 100.0 ? 100.0 : percent;
}

std::string downloadingTitle(const std::string& version) { return "Downloading version \"" + version + "\"..."; }

std::string availableTitle(const std::string& version) { return version + " is now available for this Mac."; }

std::string availableSubtitle(std::int64_t packageSize, const std::string& currentVersion) {
  const std::string current = "Current version is " + currentVersion + ".";
  // The size is shown only when it is positive.
  if (packageSize > 0) return Pelkit::formatBytes(static_cast<std::uint64_t>(packageSize)) + " download. " + current;
  return current;
}

std::string downloadedTitle(const std::string& version) { return "Downloaded version " + version; }

std::string downloadedSubtitle() { return "Click \"Update\" when ready to install."; }

std::string errorAccessingURLTitle(std::int64_t status) { return "Error accessing URL: " + std::to_string(status); }

std::string sizeMismatchMessage(const std::string& url) {
  return "Please contact Tarnwick as there may be a configuration error: " + url;
}

std::string quarantineFailedTitle(const std::string& fileName) { return "Failed to Add Quarantine to \"" + fileName + "\""; }

std::string unableToSaveTitle(const std::string& fileName) { return "Unable to save the update to \"" + fileName + "\""; }

std::string unableToLaunchTitle(const std::string& fileName) {
  return "Unable to launch the update file \"" + fileName + "\".";
}

std::string transferFailureText(std::int64_t number, const std::string& reason) {
  // The socket's "unsupported protocol", which names the library: every
  // address, redirections included, must be https.
  constexpr std::int64_t kNotSecure = 1;
  if (number == kNotSecure) return "The server sent us to an address that is not secure (not https).";
  const bool connectionFailure = number >= 1 && number <= 99;
  if (connectionFailure && !reason.empty()) return reason;
  return std::to_string(number) + " " + reason;
}

namespace {

constexpr const char* kNetworkAdvice = " Try again later, or on another network.";

std::string spanText(std::chrono::milliseconds span) {
  return Pelkit::formatTimeDuration(static_cast<double>(span.count()) / 1000.0, Pelkit::kDurationWords);
}

}  // namespace

// Zero or fewer bytes reads as silence rather than slowness.
std::string stalledTransferText(std::int64_t received, std::chrono::milliseconds window) {
  const std::string span = spanText(window);
  if (received <= 0) return "Nothing arrived from the server for " + span + "." + kNetworkAdvice;
  return "The connection is too slow to finish the download: only " +
         Pelkit::formatBytes(static_cast<std::uint64_t>(received)) + " arrived in " + span + "." + kNetworkAdvice;
}

// A write error comes first, then stall, then the total limit. A limit whose configured span is
// zero falls through to the socket's text.
std::string socketFailureText(const TransferFailure& failure, const TransferLimits& limits,
                              const std::filesystem::path& folder) {
  if (failure.writeError) return writeFailureText(*failure.writeError, folder);
  using Limit = TransferFailure::Limit;
  // Passes 0 received, so a stall always reads "Nothing arrived...".
  if (failure.limit == Limit::stall && limits.stall.count() > 0) return stalledTransferText(0, limits.stall);
  if (failure.limit == Limit::total && limits.total.count() > 0) {
    return "The server took longer than " + spanText(limits.total) + " to send it all." + kNetworkAdvice;
  }
  return transferFailureText(failure.number, failure.reason);
}

// Chooses by errno: a full disk, a used-up quota and a file too large each get their own advice;
// anything else quotes the error's text.
std::string writeFailureText(const base::Error& error, const std::filesystem::path& folder) {
  const std::string where = "\"" + folder.string() + "\"";
  switch (error.errorNumber()) {
    case ENOSPC:
      return "The disk is full: there is no room for the download in " + where + ". Make room there and try again.";
    case EDQUOT:
      return "Your share of the disk is used up: there is no room for the download in " + where +
             ". Make room there and try again.";
    case EFBIG:
      return "The download is larger than a file in " + where + " may be.";
    default:
      return "The download cannot be written to " + where + ": " + error.text() + ".";
  }
}

// The number comes first, then the system's message for it, and the system error is kept as the
// cause.
base::Error numberedSystemError(int number) {
  const base::Error system = base::Error::ofSystem(number);
  return base::Error::explaining(std::to_string(number) + " " + system.message(), system);
}

}  // namespace update
