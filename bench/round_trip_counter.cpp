// Preloaded into a program by a benchmark: counts the replies the program
// waits for from the X server (its round trips) and the ConfigureWindow
// requests it sends, and records the process's CPU time at each of its
// first flushes of requests, in a file that the benchmark reads while the
// program runs. Xlib sends its requests through xcb_writev (libxcb's own
// clients through xcb_flush) and waits for every reply through
// xcb_wait_for_reply(64), so those are the places.
#include "RoundTripCounterShared.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

struct xcb_connection_t;
struct xcb_generic_error_t;
struct xcb_void_cookie_t {
  unsigned int sequence;
};

namespace {

constexpr std::uint8_t kConfigureWindow = 12;

SkelbyRoundTripFile* sharedFile() {
  static SkelbyRoundTripFile* shared = []() -> SkelbyRoundTripFile* {
    const char* path = std::getenv("SKELBY_ROUND_TRIP_FILE");
    if (path == nullptr) return nullptr;
    const int file = open(path, O_RDWR);
    if (file < 0) return nullptr;
    void* map = mmap(nullptr, sizeof(SkelbyRoundTripFile), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    close(file);
    return map == MAP_FAILED ? nullptr : static_cast<SkelbyRoundTripFile*>(map);
  }();
  return shared;
}

long add(SkelbyRoundTripCounter counter) {
  SkelbyRoundTripFile* shared = sharedFile();
  return shared != nullptr ? __atomic_fetch_add(&shared->counters[counter], 1, __ATOMIC_RELAXED) : -1;
}

long long nanosecondsOf(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The moment and the CPU time spent so far, as requests are about to reach
// the server. The CPU time is written last: the benchmark takes a record
// whose CPU time is still 0 as not yet written.
void recordFlush() {
  const long index = add(kSkelbyFlushes);
  if (index < 0 || index >= kSkelbyFlushRecords) return;
  SkelbyFlushRecord& record = sharedFile()->flushes[index];
  __atomic_store_n(&record.monotonicNanoseconds, nanosecondsOf(CLOCK_MONOTONIC), __ATOMIC_RELAXED);
  __atomic_store_n(&record.cpuNanoseconds, nanosecondsOf(CLOCK_PROCESS_CPUTIME_ID), __ATOMIC_RELEASE);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Walks the request stream Xlib writes (whole requests, possibly split
// across the vectors): each request starts with its opcode, and its length
// in 4-byte units at bytes 2-3, or, when that is 0 (big requests), in the
// 4 bytes after the header.
void countRequests(const iovec* vector, int count) {
  std::uint8_t header[8];
  std::size_t headerHave = 0;
  std::uint64_t skip = 0;
  for (int index = 0; index < count; ++index) {
    const auto* bytes = static_cast<const std::uint8_t*>(vector[index].iov_base);
    std::size_t left = vector[index].iov_len;
    while (left > 0) {
      if (skip > 0) {
        const std::size_t step = skip < left ? static_cast<std::size_t>(skip) : left;
        skip -= step;
        bytes += step;
        left -= step;
        continue;
      }
      header[headerHave++] = *bytes++;
      --left;
      if (headerHave < 4) continue;
      std::uint16_t units = 0;
      std::memcpy(&units, header + 2, 2);
      if (units == 0 && headerHave < 8) continue;
      std::uint64_t length = units;
      if (units == 0) {
        std::uint32_t big = 0;
        std::memcpy(&big, header + 4, 4);
        length = big;
      }
      if (header[0] == kConfigureWindow) add(kSkelbyWindowConfigurations);
      skip = length * 4 > headerHave ? length * 4 - headerHave : 0;
      headerHave = 0;
    }
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request,
                                                                  xcb_generic_error_t** e) {
  static const auto real = next<void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**)>("xcb_wait_for_reply");
  add(kSkelbyRoundTrips);
  return real(c, request, e);
}

__attribute__((visibility("default"))) void* xcb_wait_for_reply64(xcb_connection_t* c, std::uint64_t request,
                                                                    xcb_generic_error_t** e) {
  static const auto real =
      next<void* (*)(xcb_connection_t*, std::uint64_t, xcb_generic_error_t**)>("xcb_wait_for_reply64");
  add(kSkelbyRoundTrips);
  return real(c, request, e);
}

__attribute__((visibility("default"))) xcb_generic_error_t* xcb_request_check(xcb_connection_t* c,
                                                                               xcb_void_cookie_t cookie) {
  static const auto real = next<xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t)>("xcb_request_check");
  add(kSkelbyRoundTrips);
  return real(c, cookie);
}

__attribute__((visibility("default"))) int xcb_writev(xcb_connection_t* c, iovec* vector, int count,
                                                      std::uint64_t requests) {
  static const auto real = next<int (*)(xcb_connection_t*, iovec*, int, std::uint64_t)>("xcb_writev");
  countRequests(vector, count);
  recordFlush();
  return real(c, vector, count, requests);
}

__attribute__((visibility("default"))) int xcb_flush(xcb_connection_t* c) {
  static const auto real = next<int (*)(xcb_connection_t*)>("xcb_flush");
  recordFlush();
  return real(c);
}

}  // extern "C"
