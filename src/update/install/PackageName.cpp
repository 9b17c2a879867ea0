/*
 * Turns a release's download address into a local file name. pathOf drops the query and fragment,
 * then the scheme and authority. packageFileName takes the last path segment, percent-decodes it
 * and refuses an empty, "." or ".." segment or one that is too long. It then maps every character
 * isSafe rejects to "_", along with a leading ".". Nothing is shared between calls.
 */
#include "PackageName.h"

#include "base/Text.h"

namespace update {
namespace {

// The address's path: after "scheme://authority", before "?" or "#".
std::string_view pathOf(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
    const std::string_view rest = url.substr(scheme + 3);
    const std::size_t slash = rest.find('/');
    return slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  // Without "://" the whole text is treated as the path.
  return url;
}

bool isSafe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == '+';
}

base::Error noFile(std::string_view url) {
  return base::Error("The address \"" + std::string(url) + "\" names no file to download.");
}

}  // namespace

base::Result<std::string> packageFileName(std::string_view url) {
  const std::string_view path = pathOf(url);
  const std::size_t slash = path.rfind('/');
  const std::string segment = base::percentDecoded(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (segment.empty() || segment == "." || segment == "..") return noFile(url);
  // The limit applies to the decoded bytes; the replacement below keeps the length byte for byte.
  if (segment.size() > kMaximumPackageNameLength) {
    return base::Error("The file name of the address \"" + std::string(url) + "\" is too long.");
  }
  std::string name;
  name.reserve(segment.size());
  for (const char c : segment) name += isSafe(c) ? c : '_';
  // name is not empty here because segment was not, so front() is valid; ".pkg.deb" becomes
  // "_pkg.deb".
  if (name.front() == '.') name.front() = '_';
  return name;
}

}  // namespace update
