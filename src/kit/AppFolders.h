#pragma once
// The application's own folders, named by its bundle identifier, inside the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share: what other systems
// call Application Support) and cache folder ($XDG_CACHE_HOME, else ~/.cache).

#include <filesystem>
#include <optional>
#include <string>

namespace Pelkit {

// The user's Application Support and Caches folders on this system.
std::filesystem::path userApplicationSupportFolder();
std::filesystem::path userCachesFolder();

// Found or made on the first call and kept for the process; a folder that
// could not be made is logged and still returned.
std::optional<std::filesystem::path> folderAppSupport();

// Found or made (with missing folders above it) on every call; none, with
// `error` set, when it cannot be made.
std::optional<std::filesystem::path> folderCaches(std::string& error);

}  // namespace Pelkit
