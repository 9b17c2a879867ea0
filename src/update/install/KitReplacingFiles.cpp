#include "KitReplacingFiles.h"

#include "kit/AtomicSave.h"

namespace update {

base::Result<std::filesystem::path> KitReplacingFiles::replacementFolder(const std::filesystem::path& destination) {
  return Pelkit::atomicSaveLocation(destination);
}

base::Result<void> KitReplacingFiles::replace(const std::filesystem::path& destination,
                                              const std::filesystem::path& withItem) {
  return Pelkit::atomicSaveReplace(destination, withItem, Pelkit::TempFolder::Delete);
}

void KitReplacingFiles::remove(const std::filesystem::path& item) {
  std::error_code ignored;
  std::filesystem::remove_all(item, ignored);
}

}  // namespace update
