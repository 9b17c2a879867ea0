#pragma once
// Gives a file the modification time a test compares, to the second, so that
// no verdict hangs on the grain of the file system's clock: two files
// written one after the other may bear the same time, or not.

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

namespace skelby::test {

// Sets the access and modification times of `file` (never a link's target)
// to `seconds`; whether it worked.
inline bool setFileTime(const std::filesystem::path& file, std::time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  return ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace skelby::test
