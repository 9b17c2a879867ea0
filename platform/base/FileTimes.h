#pragma once
// What a file's times can and cannot tell. The system stamps a change with
// the time of its clock's last tick, and many disks keep whole seconds
// only: two changes made one after the other often bear the same time, and
// a file's time may lie up to a grain before the change it stands for.
// Verdicts drawn from file times here hold on any such disk: a later time
// is a later change, an equal one says nothing of the order, an age is
// counted from the latest moment the change may have come, and a file looked
// at within a grain of its last change may change again unseen.

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>

namespace base {

// How far a file's time may lie before the change it stands for: a whole
// second on disks that keep no finer times (ext4 with small inodes, ext3,
// many network disks), or two on FAT, beside the tick of the clock that
// stamps it.
inline constexpr std::chrono::seconds kFileTimeGrain{2};

// The order of two times of files on one disk: a time stamped later is a
// later change; the same time may stand for either order.
enum class FileTimeOrder { Earlier, Same, Later };
FileTimeOrder compareFileTimes(const timespec& a, const timespec& b);

// Whether `stamped` lies more than a grain after `now`: a clock set ahead
// once stamped it (or a hand did). Such a time tells neither the order of
// that change among others nor its age.
bool stampedAhead(const timespec& stamped, const timespec& now);

// The order of two changes as their times tell it at `now`: Same, which
// says nothing, when either is stamped ahead of it.
FileTimeOrder compareFileTimes(const timespec& a, const timespec& b, const timespec& now);

// The system's clock now, as file times count it.
timespec fileClockNow();

// Whether a change stamped `stamped` surely came at least `age` before
// `now`, whatever the grain: every change is at least no age old.
bool surelyOlderThan(const timespec& stamped, const timespec& now, std::chrono::nanoseconds age);

// One version of a file, as stat(2) sees it, and when it was looked at: a
// replacement changes its file, and any write its change time.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  timespec seen{};  // the clock just before the look
};

// The version of what `path` names (links followed); none when nothing is
// there or it cannot be looked at.
std::optional<FileVersion> fileVersionOf(const std::filesystem::path& path);

// Whether `now` is surely the version `before` was: the same file, size
// and times, and `before` was seen a whole grain after its last change, so
// that any change since would bear a later time. A version seen sooner
// proves nothing: a change within its grain leaves the same times.
bool sameFileVersion(const FileVersion& before, const FileVersion& now);

}  // namespace base
