#pragma once
// Reading a whole file that is expected to be small: a settings, resource or
// system file. The size limit is the caller's, stated where it knows what the
// file holds; a file larger than that is refused rather than cut, and
// anything but a regular file (a pipe, a device) is refused before it could
// block or never end.

#include "Result.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace base {

Result<std::string> readWholeFile(const std::filesystem::path& file, std::size_t maxBytes);

// A file the system keeps to describe the machine or itself (in /proc, /sys,
// /etc): its text, or an empty one when it cannot be read or is larger than
// the few megabytes such a file holds on the largest machines.
std::string systemFileText(const std::filesystem::path& file);

}  // namespace base
