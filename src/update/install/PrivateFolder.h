#pragma once
// A folder that only this user may use: a real folder (not a symbolic link)
// owned by the user, that nobody else may enter. Downloaded packages wait
// there until they are installed, so nobody else may put one in or swap it.

#include "base/Result.h"

#include <sys/types.h>

#include <filesystem>

namespace update {

enum class FolderCreation { CreateWhenMissing, ExistingOnly };

// Checks the folder (making it, and the folders above it, when asked). A
// folder of `owner`'s that others may enter is narrowed to 0700; one of
// another owner, or anything that is not a folder, is refused with the reason.
base::Result<void> ensurePrivateFolder(const std::filesystem::path& folder, uid_t owner, FolderCreation creation);

}  // namespace update
