#include "SeenFile.h"

#include "WholeFile.h"

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

namespace base {
namespace {

std::optional<FileVersion> regularFileVersion(const std::filesystem::path& file) {
  std::optional<FileVersion> version = fileVersionOf(file);
  if (!version || !S_ISREG(version->mode)) return std::nullopt;
  return version;
}

std::optional<std::size_t> bytesOf(const std::filesystem::path& file, std::size_t maxBytes) {
  const Result<std::string> text = readWholeFile(file, maxBytes);
  if (!text) return std::nullopt;
  return std::hash<std::string_view>{}(*text);
}

}  // namespace

std::optional<SeenFile> seeFile(const std::filesystem::path& file, std::size_t maxBytes) {
  const std::optional<FileVersion> version = regularFileVersion(file);
  if (!version) return std::nullopt;
  const std::optional<std::size_t> bytes = bytesOf(file, maxBytes);
  if (!bytes) return std::nullopt;
  return SeenFile{*version, *bytes};
}

bool stillTheFileSeen(std::optional<SeenFile>& seen, const std::filesystem::path& file, std::size_t maxBytes) {
  if (!seen) return false;
  const std::optional<FileVersion> now = regularFileVersion(file);
  if (!now) return false;
  if (sameFileVersion(seen->version, *now)) return true;
  // A failed read gives no hash and so no match. An equal hash takes on the new version, so the
  // next check can stop at comparing versions.
  if (bytesOf(file, maxBytes) != seen->bytes) return false;
  seen->version = *now;
  return true;
}

}  // namespace base
