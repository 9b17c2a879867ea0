#pragma once
// File URLs ("file:///home/me/x.pkg", reserved bytes percent-encoded) and the
// URI lists that carry them between programs (text/uri-list: one URI a line,
// "#" comments).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The file URL of an absolute path.
std::string fileURLText(const std::filesystem::path& path);

// The absolute path a "file://" URL names (an empty or "localhost" host);
// none for any other text, a relative or malformed path, or an encoded zero byte.
std::optional<std::filesystem::path> pathFromFileURL(std::string_view url);

// The paths of the file URLs in a URI list, in order. Lines end in CR LF
// (or a bare LF, as some programs write them); comments, blank lines and
// URIs that name no local file are left out.
std::vector<std::filesystem::path> filePathsInURIList(std::string_view list);

}  // namespace base
