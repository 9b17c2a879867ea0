/*
 * Reads a running program from outside through /proc: scheduler CPU time per live thread, and
 * memory from smaps_rollup. It also reads the counters and flush records that the preloaded
 * round-trip library writes into a file, which RoundTripCounter creates and maps read-only here.
 * That file must exist before launch, so environment() is passed to the program's start; the
 * destructor unmaps and deletes it. Flush records are taken oldest first, cut at the first one
 * still being written. Also parses the count argument and reduces samples to minimum, median and
 * maximum.
 */
#include "ProcessReadings.h"

#include "BuildPaths.h"
#include "LaunchedSkelby.h"
#include "RoundTripCounterShared.h"
#include "base/ProcessTree.h"
#include "base/WholeFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace skelby::bench {
namespace {

std::filesystem::path tasksOf(pid_t pid) { return std::filesystem::path("/proc") / std::to_string(pid) / "task"; }

// Finds the line that starts with `name:` and parses what follows; stol skips the spaces and stops
// at the unit, so "Rss:   1234 kB" gives 1234. A missing field gives 0.
long statusField(const std::string& status, const std::string& name) {
  std::istringstream lines(status);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return 0;
}

}  // namespace

double cpuSeconds(pid_t pid) {
  double total = 0;
  std::error_code error;
  // With the error code, a process that is gone gives an empty listing and a total of 0 instead of
  // an exception.
  for (const auto& task : std::filesystem::directory_iterator(tasksOf(pid), error)) {
    // The first field is the time spent on a processor, in nanoseconds.
    std::istringstream fields(base::systemFileText(task.path() / "schedstat"));
    unsigned long long nanoseconds = 0;
    fields >> nanoseconds;
    total += static_cast<double>(nanoseconds) / 1e9;
  }
  return total;
}

double processCpuSeconds(pid_t pid) { return base::cpuSecondsOf(pid); }

Memory memory(pid_t pid) {
  // One read of the rollup serves all three fields, so they come from the same moment.
  const std::string rollup = base::systemFileText(std::filesystem::path("/proc") / std::to_string(pid) / "smaps_rollup");
  return {statusField(rollup, "Rss"), statusField(rollup, "Pss"), statusField(rollup, "Anonymous")};
}

RoundTripCounter::RoundTripCounter(std::filesystem::path file) : file_(std::move(file)) {
  // Truncating and then sizing the file leaves it zero-filled, so every counter and every record's
  // CPU field reads 0 until the program writes them.
  const int descriptor = open(file_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (descriptor < 0) throw std::runtime_error("cannot make " + file_.string());
  const auto size = static_cast<off_t>(sizeof(SkelbyRoundTripFile));
  void* map = ftruncate(descriptor, size) == 0
                  ? mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, descriptor, 0)
                  : MAP_FAILED;
  // The mapping stays valid after the descriptor is closed, so only the mapping and the path are
  // kept.
  close(descriptor);
  if (map == MAP_FAILED) throw std::runtime_error("cannot map " + file_.string());
  shared_ = static_cast<const SkelbyRoundTripFile*>(map);
}

RoundTripCounter::~RoundTripCounter() {
  munmap(const_cast<SkelbyRoundTripFile*>(shared_), sizeof(SkelbyRoundTripFile));
  std::filesystem::remove(file_);
}

std::vector<std::pair<std::string, std::string>> RoundTripCounter::environment() const {
  return {{"LD_PRELOAD", skelby::build::roundTripCounter}, {"SKELBY_ROUND_TRIP_FILE", file_.string()}};
}

long RoundTripCounter::roundTrips() const {
  // Relaxed loads suffice: each counter is a lone total, read with no other field.
  return __atomic_load_n(&shared_->counters[kSkelbyRoundTrips], __ATOMIC_RELAXED);
}

long RoundTripCounter::windowConfigurations() const {
  return __atomic_load_n(&shared_->counters[kSkelbyWindowConfigurations], __ATOMIC_RELAXED);
}

namespace {

// The written records, oldest first; stops at the first one still being
// written (it and those after it were begun just now).
std::vector<RoundTripCounter::Flush> writtenFlushes(const SkelbyRoundTripFile& shared) {
  // More flushes can be begun than there are records; with 20000 begun, only the 16384 records are
  // read.
  const long begun =
      std::min(__atomic_load_n(&shared.counters[kSkelbyFlushes], __ATOMIC_RELAXED), kSkelbyFlushRecords);
  std::vector<RoundTripCounter::Flush> flushes;
  for (long index = 0; index < begun; ++index) {
    const long long cpu = __atomic_load_n(&shared.flushes[index].cpuNanoseconds, __ATOMIC_ACQUIRE);
    // Stops rather than skips, because records after an unfinished one were begun later.
    if (cpu == 0) break;
    const long long at = __atomic_load_n(&shared.flushes[index].monotonicNanoseconds, __ATOMIC_RELAXED);
    // The steady clock is the monotonic one, as the library reads it.
    flushes.push_back(
        {std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at)), static_cast<double>(cpu) / 1e9});
  }
  return flushes;
}

}  // namespace

std::optional<RoundTripCounter::Flush> RoundTripCounter::lastFlushBefore(
    std::chrono::steady_clock::time_point moment) const {
  const std::vector<Flush> flushes = writtenFlushes(*shared_);
  // `after` is the first record at or after `moment`; the one before it is the answer.
  const auto after =
      std::find_if(flushes.begin(), flushes.end(), [&](const Flush& flush) { return flush.at >= moment; });
  // Every record is before `moment` but more were begun than kept: the last
  // one before it may be among those not kept.
  if (after == flushes.end() && flushes.size() == static_cast<std::size_t>(kSkelbyFlushRecords)) return std::nullopt;
  // No record before `moment`, including when none was written.
  if (after == flushes.begin()) return std::nullopt;
  return *std::prev(after);
}

std::vector<RoundTripCounter::Flush> RoundTripCounter::flushesBetween(std::chrono::steady_clock::time_point from,
                                                                       std::chrono::steady_clock::time_point to) const {
  std::vector<Flush> flushes = writtenFlushes(*shared_);
  // Keeps the half-open range, so a flush exactly at `to` is left out.
  std::erase_if(flushes, [&](const Flush& flush) { return flush.at < from || flush.at >= to; });
  return flushes;
}

std::optional<int> countArgument(int argc, char** argv, int fallback, const char* usage) {
  // atoi gives 0 for text that is not a number, so it ends at the usage line, as 0 and negatives
  // do.
  const int count = argc > 1 ? std::atoi(argv[1]) : fallback;
  if (count >= 1) return count;
  std::fprintf(stderr, "usage: %s\n", usage);
  return std::nullopt;
}

Spread spreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // Sorted {1,2,3,4} gives (2+3)/2 = 2.5; sorted {1,3,5} gives 3. An empty list returns all zeros.
  const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {values.front(), median, values.back()};
}

}  // namespace skelby::bench
