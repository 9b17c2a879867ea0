/*
 * Converts between paths and file URLs. A path is percent-encoded after the scheme. A URL is read
 * back only with an empty or localhost host, no query or fragment, and a strict decode of its
 * path; the scheme and host are compared without case.
 */
#include "FileURL.h"

#include "Text.h"

namespace base {
namespace {

constexpr std::string_view kScheme = "file://";

}  // namespace

std::string fileURLText(const std::filesystem::path& path) {
  return std::string(kScheme) + percentEncodedPath(path.string());
}

std::optional<std::filesystem::path> pathFromFileURL(std::string_view url) {
  if (url.size() < kScheme.size() || !equals(url.substr(0, kScheme.size()), kScheme, CaseSensitivity::Insensitive)) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !equals(host, "localhost", CaseSensitivity::Insensitive)) return std::nullopt;
  const std::string_view encoded = rest.substr(slash);
  if (encoded.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  auto path = strictlyPercentDecoded(encoded);
  if (!path) return std::nullopt;
  return std::filesystem::path(std::move(*path));
}

std::vector<std::filesystem::path> filePathsInURIList(std::string_view list) {
  std::vector<std::filesystem::path> paths;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    const std::string_view line = trimWhitespace(list.substr(0, end));
    // A last line with no newline is still read; blank lines, '#' lines and lines that are not
    // file URLs are skipped.
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (auto path = pathFromFileURL(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace base
