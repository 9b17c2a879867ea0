#pragma once
// ReplacingFiles through the kit's atomic save: the fresh folder is a hidden
// one beside the destination (".<name>.saving-XXXXXX"), and the swap keeps
// the destination's permissions and reaches the disk before and after the
// rename.

#include "ReplacingFiles.h"

namespace update {

class KitReplacingFiles : public ReplacingFiles {
 public:
  base::Result<std::filesystem::path> replacementFolder(const std::filesystem::path& destination) override;
  base::Result<void> replace(const std::filesystem::path& destination, const std::filesystem::path& withItem) override;
  void remove(const std::filesystem::path& item) override;
  base::Result<void> removeReplacement(const std::filesystem::path& folder,
                                       const std::filesystem::path& destination) override;
  std::vector<base::Error> removeStaleReplacements(const std::filesystem::path& destination,
                                                   std::chrono::milliseconds olderThan) override;
};

}  // namespace update
