/*
 * Implements the synchroniser's file services on the real file system: existence, bounded reads
 * and extended attributes are handled directly, while all the folder-replacement operations
 * forward to one KitReplacingFiles member.
 */
#pragma once
// The synchroniser's files through the kit: extended attributes in the user
// namespace, atomic replacement through a fresh folder beside the copy.

#include "FileSyncStorage.h"
#include "update/install/KitReplacingFiles.h"

namespace update {

class KitFileStorage : public FileSyncStorage {
 public:
  bool exists(const std::filesystem::path& item) const override;
  base::Result<Bytes> read(const std::filesystem::path& item, std::int64_t maxBytes) const override;
  std::optional<Bytes> attribute(const std::filesystem::path& item, std::string_view name) const override;
  bool setAttribute(const std::filesystem::path& item, std::string_view name, const Bytes& value) override;
  base::Result<std::filesystem::path> replacementFolder(const std::filesystem::path& destination) override;
  base::Result<void> replace(const std::filesystem::path& destination, const std::filesystem::path& withItem) override;
  void remove(const std::filesystem::path& item) override;
  base::Result<void> removeReplacement(const std::filesystem::path& folder,
                                       const std::filesystem::path& destination) override;
  std::vector<base::Error> removeStaleReplacements(const std::filesystem::path& destination,
                                                   std::chrono::milliseconds olderThan) override;

 private:
  // Target of the five ReplacingFiles overrides, which hand it their arguments and return its
  // results unchanged.
  KitReplacingFiles replacing_;
};

}  // namespace update
