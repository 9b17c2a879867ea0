#include "FileURL.h"

#include "HexDigit.h"
#include "Text.h"

namespace base {
namespace {

constexpr std::string_view kScheme = "file://";

}  // namespace

std::string fileURLText(const std::filesystem::path& path) {
  // Each name between the slashes as a URL component; the slashes stay.
  const std::string text = path.string();
  std::string url(kScheme);
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    url += percentEncoded(std::string_view(text).substr(start, slash - start));
    if (slash == std::string::npos) break;
    url += '/';
    start = slash + 1;
  }
  return url;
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
  std::string path;
  for (std::size_t at = slash; at < rest.size(); ++at) {
    const char c = rest[at];
    if (c == '?' || c == '#') return std::nullopt;
    if (c != '%') {
      path += c;
      continue;
    }
    if (at + 2 >= rest.size()) return std::nullopt;
    const int high = hexDigitValue(rest[at + 1]);
    const int low = hexDigitValue(rest[at + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    at += 2;
  }
  return std::filesystem::path(path);
}

std::vector<std::filesystem::path> filePathsInURIList(std::string_view list) {
  std::vector<std::filesystem::path> paths;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    const std::string_view line = trimWhitespace(list.substr(0, end));
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (auto path = pathFromFileURL(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace base
