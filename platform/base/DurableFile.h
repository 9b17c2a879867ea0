#pragma once
// Writing a file so that its name always holds a whole file, whenever the
// process dies or the machine loses power: the new content is written into a
// file beside it, flushed to disk, renamed over the old one in one step, and
// the folder flushed so that the rename itself lasts. The one writer of the
// program's own files; a caller that needs a step of its own between writing
// and renaming (keeping the old file by a link first) takes the steps one by
// one.

#include "Result.h"

#include <filesystem>
#include <string_view>

namespace base {

// Writes all of `bytes` to `fd`, going on after a signal or a short write:
// 0, or the system's error number. Allocates nothing, so a child between
// fork and exec may call it.
int writeAllTo(int fd, std::string_view bytes) noexcept;

// A new file beside `file`, named `file` followed by six letters or digits,
// readable and writable by this user alone, holding `bytes` and flushed to
// disk; its path. Nothing is left behind when it fails.
Result<std::filesystem::path> writeBeside(const std::filesystem::path& file, std::string_view bytes);

// Flushes the folder that holds `file`, so that a rename or link there lasts.
Result<void> flushFolderOf(const std::filesystem::path& file);

// Replaces `file` with one holding `bytes`, whole or not at all: write
// beside, flush, rename over, flush the folder. A failure before the rename
// leaves the old file as it was and nothing beside it.
Result<void> replaceFileDurably(const std::filesystem::path& file, std::string_view bytes);

}  // namespace base
