#include "ProcessReadings.h"

#include "BuildPaths.h"
#include "LaunchedSkelby.h"
#include "RoundTripCounterShared.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace skelby::bench {
namespace {

std::filesystem::path tasksOf(pid_t pid) { return std::filesystem::path("/proc") / std::to_string(pid) / "task"; }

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
  for (const auto& task : std::filesystem::directory_iterator(tasksOf(pid), error)) {
    // The first field is the time spent on a processor, in nanoseconds.
    std::istringstream fields(launch::readTextFile(task.path() / "schedstat"));
    unsigned long long nanoseconds = 0;
    fields >> nanoseconds;
    total += static_cast<double>(nanoseconds) / 1e9;
  }
  return total;
}

Memory memory(pid_t pid) {
  const std::string rollup = launch::readTextFile(std::filesystem::path("/proc") / std::to_string(pid) / "smaps_rollup");
  return {statusField(rollup, "Rss"), statusField(rollup, "Pss"), statusField(rollup, "Anonymous")};
}

RoundTripCounter::RoundTripCounter(std::filesystem::path file) : file_(std::move(file)) {
  const int descriptor = open(file_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (descriptor < 0) throw std::runtime_error("cannot make " + file_.string());
  const auto size = static_cast<off_t>(sizeof(long) * kSkelbyRoundTripCounters);
  void* map = ftruncate(descriptor, size) == 0
                  ? mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, descriptor, 0)
                  : MAP_FAILED;
  close(descriptor);
  if (map == MAP_FAILED) throw std::runtime_error("cannot map " + file_.string());
  counters_ = static_cast<const long*>(map);
}

RoundTripCounter::~RoundTripCounter() {
  munmap(const_cast<long*>(counters_), sizeof(long) * kSkelbyRoundTripCounters);
  std::filesystem::remove(file_);
}

std::vector<std::pair<std::string, std::string>> RoundTripCounter::environment() const {
  return {{"LD_PRELOAD", skelby::build::roundTripCounter}, {"SKELBY_ROUND_TRIP_FILE", file_.string()}};
}

long RoundTripCounter::roundTrips() const {
  return __atomic_load_n(&counters_[kSkelbyRoundTrips], __ATOMIC_RELAXED);
}

long RoundTripCounter::windowConfigurations() const {
  return __atomic_load_n(&counters_[kSkelbyWindowConfigurations], __ATOMIC_RELAXED);
}

std::optional<int> countArgument(int argc, char** argv, int fallback, const char* usage) {
  const int count = argc > 1 ? std::atoi(argv[1]) : fallback;
  if (count >= 1) return count;
  std::fprintf(stderr, "usage: %s\n", usage);
  return std::nullopt;
}

Spread spreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {values.front(), median, values.back()};
}

}  // namespace skelby::bench
