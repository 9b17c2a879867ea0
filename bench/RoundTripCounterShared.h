#pragma once
// What the round-trip counter library keeps in the file named by
// SKELBY_ROUND_TRIP_FILE: counters, as longs at these indices, then a record
// of each of the program's first flushes of requests to the X server.

enum SkelbyRoundTripCounter {
  kSkelbyRoundTrips = 0,         // replies waited for
  kSkelbyWindowConfigurations,   // ConfigureWindow requests sent
  kSkelbyFlushes,                // flushes begun (the records written, up to kSkelbyFlushRecords)
  kSkelbyRoundTripCounters
};

// One flush: the monotonic clock and the process's CPU time (every thread,
// CLOCK_PROCESS_CPUTIME_ID) just before the requests were handed to the
// server, in nanoseconds. A record is complete once cpuNanoseconds is not 0.
struct SkelbyFlushRecord {
  long long monotonicNanoseconds;
  long long cpuNanoseconds;
};

// Enough for a launch's first paint many times over (a launch flushes a few
// hundred times before it); the file stays small.
constexpr long kSkelbyFlushRecords = 16384;

struct SkelbyRoundTripFile {
  long counters[kSkelbyRoundTripCounters];
  SkelbyFlushRecord flushes[kSkelbyFlushRecords];
};
