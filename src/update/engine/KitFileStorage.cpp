#include "KitFileStorage.h"

#include "kit/AtomicSave.h"
#include "kit/ExtendedAttributes.h"

namespace update {

bool KitFileStorage::exists(const std::filesystem::path& item) const {
  std::error_code ignored;
  return std::filesystem::exists(item, ignored);
}

std::optional<Bytes> KitFileStorage::attribute(const std::filesystem::path& item, std::string_view name) const {
  return Pelkit::xattrGet(item.string(), name);
}

bool KitFileStorage::setAttribute(const std::filesystem::path& item, std::string_view name, const Bytes& value) {
  return Pelkit::xattrSet(item.string(), name, value);
}

base::Result<std::filesystem::path> KitFileStorage::replacementFolder(const std::filesystem::path& destination) {
  std::string error;
  std::optional<std::filesystem::path> folder = Pelkit::atomicSaveLocation(destination, error);
  if (!folder) return base::Error(error);
  return *folder;
}

base::Result<void> KitFileStorage::replace(const std::filesystem::path& destination,
                                           const std::filesystem::path& withItem) {
  std::string error;
  if (!Pelkit::atomicSaveReplace(destination, withItem, error, Pelkit::TempFolder::Delete)) return base::Error(error);
  return {};
}

void KitFileStorage::remove(const std::filesystem::path& item) {
  std::error_code ignored;
  std::filesystem::remove_all(item, ignored);
}

}  // namespace update
