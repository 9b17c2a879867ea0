#pragma once
// Saving a file so that its old content is replaced by the new one in one
// step: the new file is written into a fresh folder on the destination's
// volume and then renamed over the destination. A failed save leaves the old
// file as it was.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Pelkit {

// A fresh, empty folder on the volume of `destination` (of the user's
// Desktop without one) in which the new file can be written. On failure
// `error` reads "Destination: ..." or "Temp: ..." and the result is none.
std::optional<std::filesystem::path> atomicSaveLocation(const std::optional<std::filesystem::path>& destination,
                                                         bool create, std::string& error);

// Puts `withItem` in the place of `destination` in one step, keeping the
// destination's permissions; then, when asked, deletes the folder that held
// `withItem`. On failure `error` says why, and both items stay where they were.
bool atomicSaveReplace(const std::filesystem::path& destination, const std::filesystem::path& withItem,
                       std::string& error, bool deleteTempFolder);

// Writes the JSON text (compact or indented) atomically to `file`. `error`
// is only assigned on failure.
bool writeToFile(const nlohmann::json& item, const std::filesystem::path& file, std::string& error, bool compact);

// The same, with the first folder asked of `location` (tests use this to
// take the road over the temporary folder).
using SaveLocation = std::function<std::optional<std::filesystem::path>(const std::filesystem::path&, std::string&)>;
bool writeToFile(const nlohmann::json& item, const std::filesystem::path& file, std::string& error, bool compact,
                 const SaveLocation& location);

// A readable description of a failed file operation on `path`.
std::string fileErrorDescription(int errorNumber, const std::filesystem::path& path);

}  // namespace Pelkit
