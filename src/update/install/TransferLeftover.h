#pragma once
// What a transfer into a fresh folder beside its destination leaves when its
// program is killed: that folder, holding nothing yet or the partial file
// named after the destination (ReplacingFiles). Only such a folder is
// removed: one that holds anything else is someone's own, whatever its name
// says. Pure: no platform here.

#include "base/Result.h"

#include <filesystem>

namespace update {

// Removes `folder` when it is a real folder of this user's (never a link)
// holding nothing but, at most, a plain file named as `destination` is.
// Nothing there is no error; anything else stays where it is, and the error
// says why.
base::Result<void> removeTransferLeftover(const std::filesystem::path& folder,
                                          const std::filesystem::path& destination);

}  // namespace update
