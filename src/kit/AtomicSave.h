#pragma once
// Saving a file so that its old content is replaced by the new one in one
// step: the new file is written into a fresh folder on the destination's
// volume and then renamed over the destination. A failed save leaves the old
// file as it was, and its error says why in the user's words, with the
// system's error number (base::Error::errorNumber) where it gave one.

#include "base/Result.h"
#include "bridge/FileReplacement.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string_view>

namespace Pelkit {

// The replacement in one step, which the object bridge implements
// (bridge/FileReplacement.h): a fresh folder beside the destination, and the
// swap of the new file into the destination's place.
using bridge::atomicSaveLocation;
using bridge::atomicSaveReplace;
using bridge::fileErrorDescription;
using bridge::isAtomicSaveLocationOf;
using bridge::TempFolder;

// Where a save asks for its first folder: beside the file by default (tests
// take the road over the temporary folder with another).
using SaveLocation = std::function<base::Result<std::filesystem::path>(const std::filesystem::path& destination)>;
SaveLocation besideTheFile();

// Writes the JSON text atomically to `file`.
enum class JsonLayout { Compact, Indented };
base::Result<void> writeToFile(const nlohmann::json& item, const std::filesystem::path& file, JsonLayout layout,
                               const SaveLocation& location = besideTheFile());

// Writes `text` atomically to `file`, as writeToFile writes JSON.
base::Result<void> writeTextToFile(std::string_view text, const std::filesystem::path& file);

// Adds `text` to the end of `file` (made when missing) in one step: the file
// holds either its old content or the old content and the new, never a part.
base::Result<void> appendTextToFile(std::string_view text, const std::filesystem::path& file);

}  // namespace Pelkit
