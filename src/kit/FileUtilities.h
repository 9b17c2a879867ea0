#pragma once
// File operations offered to every subsystem: native file URLs, immediate
// deletion, revealing an item in the desktop's file manager, "~" paths and
// type identifiers of files.

#include "bridge/NSDictionary.h"
#include "objc/Runtime.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace crv {
class Window;
}

namespace Pelkit {

// An autoreleased file NSURL of the path, marked as a folder when it is one.
id NSURL(const std::filesystem::path& item);

// Removes the item (a folder with everything in it) at once, not to the
// Trash; false, with `error` set, when it cannot or is not there.
bool deleteViaNSWorkspace(const std::filesystem::path& item, std::string& error);

// Opens the desktop's file manager with the item selected, or its folder
// when the item does not exist. Without an item the user is told.
void showInFinder(const std::optional<std::filesystem::path>& item);

// `path` with the first occurrence of the user's home folder written "~".
std::string shortpath(std::string_view path);

// The type identifier of an existing folder, or of the item's name.
std::string UTI(const std::filesystem::path& item);

// The kit's handling of a failed property-list save of the bridge's
// dictionaries: IOExceptionMessageMake explains, showInFinder reveals.
bridge::SaveFailureHandling saveFailureHandling();

// The file that the window represents, or none.
std::optional<std::filesystem::path> representedFolderitem(const crv::Window& window);

}  // namespace Pelkit
