#pragma once
// What a benchmark reads of a running program from outside, beside what
// LaunchedSkelby reads (wake-ups): CPU time to the nanosecond, memory, and
// the X round trips counted by the round-trip counter library preloaded
// into it; and the statistics printed.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct SkelbyRoundTripFile;

namespace skelby::bench {

// CPU time of every live thread of `pid` (the scheduler's own account), in
// seconds.
double cpuSeconds(pid_t pid);
// CPU time of the whole process, its ended threads included, in seconds, to
// the clock tick.
double processCpuSeconds(pid_t pid);
// Resident and proportional set sizes, and the anonymous part of the
// resident one (the program's own heap and stacks), in KiB.
struct Memory {
  long residentKiB = 0;
  long proportionalKiB = 0;
  long anonymousKiB = 0;
};
Memory memory(pid_t pid);

// The counter shared with a program that runs with the round-trip counter
// preloaded: environment() gives the two variables that load it and name
// the counter's file; the readings are totals since the program started.
class RoundTripCounter {
 public:
  explicit RoundTripCounter(std::filesystem::path file);
  RoundTripCounter(const RoundTripCounter&) = delete;
  RoundTripCounter& operator=(const RoundTripCounter&) = delete;
  ~RoundTripCounter();

  std::vector<std::pair<std::string, std::string>> environment() const;
  // Replies waited for (each a round trip to the X server).
  long roundTrips() const;
  // ConfigureWindow requests sent (moves and resizes of X windows).
  long windowConfigurations() const;

  // A flush of requests to the X server, as the program recorded it.
  struct Flush {
    std::chrono::steady_clock::time_point at;
    double cpuSeconds = 0;  // the process's CPU time then
  };
  // The program's last flush begun before `moment`; none when it had begun
  // none by then, or when its records ran out before `moment`.
  std::optional<Flush> lastFlushBefore(std::chrono::steady_clock::time_point moment) const;
  // The flushes it began from `from` until before `to`, oldest first.
  std::vector<Flush> flushesBetween(std::chrono::steady_clock::time_point from,
                                    std::chrono::steady_clock::time_point to) const;

 private:
  std::filesystem::path file_;
  const SkelbyRoundTripFile* shared_ = nullptr;
};

// The count given as the one argument, or `fallback` without one; none,
// after printing `usage`, when it is not a whole number above 0.
std::optional<int> countArgument(int argc, char** argv, int fallback, const char* usage);

// Minimum, median and maximum of `values`.
struct Spread {
  double min = 0, median = 0, max = 0;
};
Spread spreadOf(std::vector<double> values);

}  // namespace skelby::bench
