/*
 * Draws verdicts from file times by counting each time as nanoseconds since the epoch and allowing
 * kFileTimeGrain of slack. The two-argument comparison trusts only distinct times; the
 * three-argument one first asks stampedAhead and orders nothing when either time lies ahead of
 * now.
 */
#include "FileTimes.h"

namespace base {
namespace {

std::chrono::nanoseconds sinceEpoch(const timespec& time) {
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

FileTimeOrder compareFileTimes(const timespec& a, const timespec& b) {
  if (sameTime(a, b)) return FileTimeOrder::Same;
  return sinceEpoch(a) < sinceEpoch(b) ? FileTimeOrder::Earlier : FileTimeOrder::Later;
}

bool stampedAhead(const timespec& stamped, const timespec& now) {
  // The test is strictly more than a grain: with a two-second grain, a time 3 s past now is ahead,
  // and one exactly 2 s past is not.
  return sinceEpoch(stamped) - sinceEpoch(now) > kFileTimeGrain;
}

FileTimeOrder compareFileTimes(const timespec& a, const timespec& b, const timespec& now) {
  if (stampedAhead(a, now) || stampedAhead(b, now)) return FileTimeOrder::Same;
  return compareFileTimes(a, b);
}

timespec fileClockNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

bool surelyOlderThan(const timespec& stamped, const timespec& now, std::chrono::nanoseconds age) {
  if (age <= std::chrono::nanoseconds::zero()) return true;
  // The grain is taken off the measured gap: a time stamped 12 s before now counts as 10 s old,
  // which is enough for an age of 10 s.
  return sinceEpoch(now) - sinceEpoch(stamped) - kFileTimeGrain >= age;
}

std::optional<FileVersion> fileVersionOf(const std::filesystem::path& path) {
  // Taken first: a change after the look comes after this moment.
  const timespec seen = fileClockNow();
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) return std::nullopt;
  return FileVersion{facts.st_dev, facts.st_ino, facts.st_mode, facts.st_size, facts.st_mtim, facts.st_ctim, seen};
}

bool sameFileVersion(const FileVersion& before, const FileVersion& now) {
  const bool same = before.device == now.device && before.inode == now.inode && before.mode == now.mode &&
                    before.size == now.size && sameTime(before.modified, now.modified) &&
                    sameTime(before.changed, now.changed);
  // Anyone may set a file's modification time back; its change time only
  // the system sets, to the moment of the change.
  return same && sinceEpoch(before.seen) - sinceEpoch(before.changed) > kFileTimeGrain;
}

}  // namespace base
