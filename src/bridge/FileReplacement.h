#pragma once
// Replacing a file in one step, as the file manager does on the original
// system: the new file is written into a fresh folder on the destination's
// volume and then renamed over the destination, keeping its permissions. A
// failed replacement leaves the old file as it was. The kit offers these
// under its own names (kit/AtomicSave.h).

#include "base/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bridge {

// A fresh, empty folder, made on the volume of `destination` (of the user's
// Desktop without one), in which the new file can be written. A failure
// reads "Destination: ..." or "Temp: ..." and keeps the system's error
// number where the system refused.
base::Result<std::filesystem::path> atomicSaveLocation(const std::optional<std::filesystem::path>& destination);

// Puts `withItem` in the place of `destination` in one step, keeping the
// destination's permissions: `withItem` is flushed to disk first and the
// destination's folder after the swap, so that a power loss leaves the old or
// the new item whole. Then, when asked, deletes the folder that held
// `withItem`. A failure says why (with the system's error number where it
// gave one), and both items stay where they were.
enum class TempFolder { Keep, Delete };
base::Result<void> atomicSaveReplace(const std::filesystem::path& destination, const std::filesystem::path& withItem,
                                     TempFolder afterwards);

// Makes `file`, in a folder that atomicSaveLocation made (a file of that name
// is made, never opened), holding `bytes`: 0, or the system's error number.
int writeNewFile(const std::filesystem::path& file, std::string_view bytes);

// Whether `item` bears the name of a folder that atomicSaveLocation makes
// for `destination` (only the name is looked at).
bool isAtomicSaveLocationOf(const std::filesystem::path& item, const std::filesystem::path& destination);

// A new folder whose name starts with `prefix` inside `parent`; none, with
// errno set, when it cannot be made.
std::optional<std::filesystem::path> makeUniqueFolder(const std::filesystem::path& parent, const std::string& prefix);

// A readable description of a failed file operation on `path`.
std::string fileErrorDescription(int errorNumber, const std::filesystem::path& path);

}  // namespace bridge
