// Verdicts drawn from file times hold whatever the grain of the file
// system's clock: only a later time tells a later change, an age is counted
// from the latest moment the change may have come, and a file looked at
// within a grain of its last change is never taken as unchanged.
#include "base/FileTimes.h"

#include "IsolatedSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace base {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::time_t kNoon = 1797163200;  // 2026-12-13 12:00:00 UTC

timespec at(std::time_t seconds, long nanoseconds = 0) { return {seconds, nanoseconds}; }

TEST(file_times, only_a_later_stamp_tells_a_later_change) {
  const struct {
    const char* what;
    timespec a, b;
    FileTimeOrder order;
  } cases[] = {
      {"the same second, as a coarse clock stamps two writes in a row", at(kNoon), at(kNoon), FileTimeOrder::Same},
      {"the same nanosecond", at(kNoon, 5), at(kNoon, 5), FileTimeOrder::Same},
      {"a second before", at(kNoon - 1), at(kNoon), FileTimeOrder::Earlier},
      {"a second after", at(kNoon + 1), at(kNoon), FileTimeOrder::Later},
      {"a nanosecond after, across a second", at(kNoon + 1, 0), at(kNoon, 999999999), FileTimeOrder::Later},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(compareFileTimes(c.a, c.b), c.order);
  }
}

// A clock set ahead once leaves files stamped in the future: beside a
// change made since, their times tell no order.
TEST(file_times, a_time_ahead_of_the_clock_tells_no_order) {
  const timespec now = at(kNoon);
  const std::time_t grain = kFileTimeGrain.count();
  const struct {
    const char* what;
    timespec a, b;
    bool aheadA;
    FileTimeOrder order;
  } cases[] = {
      {"both in the past, a later", at(kNoon - 10), at(kNoon - 20), false, FileTimeOrder::Later},
      {"a within a grain of now", at(kNoon + grain), at(kNoon - 20), false, FileTimeOrder::Later},
      {"a stamped tomorrow", at(kNoon + 86400), at(kNoon - 20), true, FileTimeOrder::Same},
      {"b stamped tomorrow", at(kNoon - 20), at(kNoon + 86400), false, FileTimeOrder::Same},
      {"a just past a grain ahead", at(kNoon + grain, 1), at(kNoon), true, FileTimeOrder::Same},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stampedAhead(c.a, now), c.aheadA);
    EXPECT_EQ(compareFileTimes(c.a, c.b, now), c.order);
  }
}

TEST(file_times, an_age_is_counted_from_the_latest_moment_the_change_may_have_come) {
  const struct {
    const char* what;
    timespec stamped, now;
    std::chrono::nanoseconds age;
    bool older;
  } cases[] = {
      {"no age is asked of anything", at(kNoon), at(kNoon), 0ns, true},
      {"stamped in the future, no age asked", at(kNoon + 60), at(kNoon), 0ns, true},
      {"ten seconds by the stamp, within the grain of ten", at(kNoon), at(kNoon + 10), 10s, false},
      {"a grain more than ten seconds by the stamp", at(kNoon), at(kNoon + kFileTimeGrain.count() + 10), 10s, true},
      {"stamped in the future", at(kNoon + 60), at(kNoon), 1s, false},
      {"an hour old", at(kNoon - 3600), at(kNoon), 10s, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(surelyOlderThan(c.stamped, c.now, c.age), c.older);
  }
}

TEST(file_times, a_file_looked_at_within_a_grain_of_its_last_change_is_never_taken_as_unchanged) {
  FileVersion before;
  before.device = 1;
  before.inode = 7;
  before.mode = S_IFREG | 0600;
  before.size = 120;
  before.modified = before.changed = at(kNoon);
  const struct {
    const char* what;
    std::time_t seenAfterChange;
    void (*change)(FileVersion&);
    bool same;
  } cases[] = {
      {"seen a minute after its change, unchanged", 60, [](FileVersion&) {}, true},
      {"seen in the second of its change, unchanged", 0, [](FileVersion&) {}, false},
      {"seen a second after its change, unchanged", 1, [](FileVersion&) {}, false},
      {"another file in its place", 60, [](FileVersion& v) { ++v.inode; }, false},
      {"another size", 60, [](FileVersion& v) { ++v.size; }, false},
      {"changed again", 60, [](FileVersion& v) { v.changed = v.modified = at(kNoon + 70); }, false},
      {"its modification time set back, its change time not", 60, [](FileVersion& v) { v.changed = at(kNoon + 70); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileVersion seen = before;
    seen.seen = at(kNoon + c.seenAfterChange);
    FileVersion now = seen;
    now.seen = at(kNoon + 100);
    c.change(now);
    EXPECT_EQ(sameFileVersion(seen, now), c.same);
  }
}

// A file rewritten in place to the same size right after a look bears the
// times it had on a disk that keeps whole seconds: the look proves nothing.
TEST(file_times, a_rewrite_in_place_right_after_a_look_is_never_taken_for_the_same_version) {
  const fs::path file = skelby::test::testRoot() / "rewritten";
  std::ofstream(file) << "first";
  const std::optional<FileVersion> looked = fileVersionOf(file);
  ASSERT_TRUE(looked);
  std::ofstream(file, std::ios::trunc) << "other";
  const std::optional<FileVersion> after = fileVersionOf(file);
  ASSERT_TRUE(after);
  EXPECT_FALSE(sameFileVersion(*looked, *after));
  EXPECT_FALSE(fileVersionOf(skelby::test::testRoot() / "missing"));
}

}  // namespace
}  // namespace base
