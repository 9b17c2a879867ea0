#pragma once
// The counters the round-trip counter library keeps in the file named by
// SKELBY_ROUND_TRIP_FILE, as longs at these indices.

enum SkelbyRoundTripCounter {
  kSkelbyRoundTrips = 0,         // replies waited for
  kSkelbyWindowConfigurations,   // ConfigureWindow requests sent
  kSkelbyRoundTripCounters
};
