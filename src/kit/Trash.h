#pragma once
// Moving items to the user's Trash, the freedesktop.org way: the item goes
// into the Trash's "files" folder and an entry in its "info" folder records
// where it came from and when, so the desktop's Trash can put it back.

#include "base/Result.h"

#include <filesystem>

namespace Pelkit {

// The Trash of the user's home volume: $XDG_DATA_HOME/Trash (~/.local/share/Trash).
std::filesystem::path homeTrashFolder();

// Moves the item to the Trash of its volume and answers its new place there,
// or why it cannot be moved (the item stays where it was).
base::Result<std::filesystem::path> moveToTrash(const std::filesystem::path& item);

}  // namespace Pelkit
