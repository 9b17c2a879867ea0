#pragma once
// Files' types as the desktop knows them (the shared MIME database through
// GIO) and the program the desktop opens each type with. No GIO type here:
// callers see plain text.

#include "base/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace macos {

// What a file is when its type cannot be told.
inline constexpr const char* kUnknownContentType = "application/octet-stream";

// The file's MIME type from its content and name; kUnknownContentType when
// it cannot be told (GIO missing included).
std::string contentTypeOf(const std::filesystem::path& file);

// A MIME type's description for people; the type itself when there is none.
std::string contentTypeDescription(const std::string& mimeType);

// The name of the desktop's default program for files of `mimeType`: none
// when the type has no such program; an error when the desktop's programs
// cannot be asked (GIO missing).
base::Result<std::optional<std::string>> defaultHandlerName(const std::string& mimeType);

}  // namespace macos
