#pragma once
// Whether a regular file is still the one seen before: by its version where
// that proves it (base::sameFileVersion), else by its bytes, as a write of
// the same size in place within a tick of the clock after the look leaves
// its times as they were.

#include "FileTimes.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace base {

struct SeenFile {
  FileVersion version;
  std::size_t bytes = 0;  // a hash of its content
};

// The regular file at `file` now, when it is one no larger than `maxBytes`
// that can be read; its bytes read after its version was taken, so that a
// change after them bears a later time or other bytes.
std::optional<SeenFile> seeFile(const std::filesystem::path& file, std::size_t maxBytes);

// Whether `file` is still the file `seen` was. A yes by its bytes brings
// `seen` up to date, so that once its version proves it the bytes are no
// longer read.
bool stillTheFileSeen(std::optional<SeenFile>& seen, const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace base
