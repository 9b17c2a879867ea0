/*
 * Carries out the synchroniser's file operations: existence and reading use the standard library,
 * attributes go to the kit's extended-attribute calls, and every replacement operation is passed
 * to the held KitReplacingFiles. Failures of system calls come back as numbered system errors
 * built from errno.
 */
#include "KitFileStorage.h"

#include "kit/ExtendedAttributes.h"
#include "update/install/DownloadTexts.h"

#include <cerrno>
#include <fstream>
#include <string>

namespace update {
namespace {

// The text callers have always shown, the number before the system's words.
base::Error systemFailure(int number) { return numberedSystemError(number); }

}  // namespace

bool KitFileStorage::exists(const std::filesystem::path& item) const {
  // The error_code overload keeps a failing check, such as a permission error, from throwing; such
  // a path then reads as absent.
  std::error_code ignored;
  return std::filesystem::exists(item, ignored);
}

base::Result<Bytes> KitFileStorage::read(const std::filesystem::path& item, std::int64_t maxBytes) const {
  std::ifstream in(item, std::ios::binary);
  if (!in) return systemFailure(errno);
  Bytes content;
  char chunk[65536];
  // Reads in 64 KiB chunks and checks the size after each, so a file past maxBytes ends the loop
  // early: with maxBytes 100, a 200-byte file fails after its first chunk.
  while (in) {
    in.read(chunk, sizeof chunk);
    content.insert(content.end(), chunk, chunk + in.gcount());
    if (static_cast<std::int64_t>(content.size()) > maxBytes) {
      return base::Error("The file is larger than " + std::to_string(maxBytes) + " bytes");
    }
  }
  // End of file also ends the loop, but only a hard stream error counts as a failure here, its
  // number taken from errno.
  if (in.bad()) return systemFailure(errno);
  return content;
}

std::optional<Bytes> KitFileStorage::attribute(const std::filesystem::path& item, std::string_view name) const {
  return Pelkit::xattrGet(item.string(), name);
}

bool KitFileStorage::setAttribute(const std::filesystem::path& item, std::string_view name, const Bytes& value) {
  return Pelkit::xattrSet(item.string(), name, value);
}

base::Result<std::filesystem::path> KitFileStorage::replacementFolder(const std::filesystem::path& destination) {
  return replacing_.replacementFolder(destination);
}

base::Result<void> KitFileStorage::replace(const std::filesystem::path& destination,
                                           const std::filesystem::path& withItem) {
  return replacing_.replace(destination, withItem);
}

void KitFileStorage::remove(const std::filesystem::path& item) { replacing_.remove(item); }

base::Result<void> KitFileStorage::removeReplacement(const std::filesystem::path& folder,
                                                     const std::filesystem::path& destination) {
  return replacing_.removeReplacement(folder, destination);
}

std::vector<base::Error> KitFileStorage::removeStaleReplacements(const std::filesystem::path& destination,
                                                                 std::chrono::milliseconds olderThan) {
  return replacing_.removeStaleReplacements(destination, olderThan);
}

}  // namespace update
