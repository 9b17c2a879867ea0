#pragma once
// Saving a file so that its old content is replaced by the new one in one
// step: the new file is written into a fresh folder on the destination's
// volume and then renamed over the destination. A failed save leaves the old
// file as it was.

#include "bridge/FileReplacement.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Pelkit {

// The replacement in one step, which the object bridge implements
// (bridge/FileReplacement.h): a fresh folder beside the destination, and the
// swap of the new file into the destination's place.
using bridge::atomicSaveLocation;
using bridge::atomicSaveReplace;
using bridge::fileErrorDescription;
using bridge::TempFolder;

// Writes the JSON text atomically to `file`. `error` is only assigned on
// failure.
enum class JsonLayout { Compact, Indented };
bool writeToFile(const nlohmann::json& item, const std::filesystem::path& file, std::string& error, JsonLayout layout);

// The same, with the first folder asked of `location` (tests use this to
// take the road over the temporary folder).
using SaveLocation = std::function<std::optional<std::filesystem::path>(const std::filesystem::path&, std::string&)>;
bool writeToFile(const nlohmann::json& item, const std::filesystem::path& file, std::string& error, JsonLayout layout,
                 const SaveLocation& location);

// Writes `text` atomically to `file`, as writeToFile writes JSON. On failure
// `error` says why and `errorNumber` holds the system's error number.
bool writeTextToFile(std::string_view text, const std::filesystem::path& file, std::string& error,
                     int& errorNumber);

// Adds `text` to the end of `file` (made when missing) in one step: the file
// holds either its old content or the old content and the new, never a part.
bool appendTextToFile(std::string_view text, const std::filesystem::path& file, std::string& error,
                      int& errorNumber);

}  // namespace Pelkit
