#pragma once
// File URLs as the engine stores them ("file:///home/me/x.pkg", with
// reserved bytes percent-encoded). Pure: no platform here.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace update {

// The file URL of an absolute path.
std::string fileURLText(const std::filesystem::path& path);

// The absolute path a "file://" URL names (an empty or "localhost" host);
// none for any other text, a relative or malformed path, or an encoded zero byte.
std::optional<std::filesystem::path> pathFromFileURL(std::string_view url);

}  // namespace update
