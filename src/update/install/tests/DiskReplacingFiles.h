#pragma once
// ReplacingFiles on the disk for the logic's tests, as the kit's atomic save
// lays them out (a hidden ".<name>.saving-XXXXXX" folder beside the
// destination, then a rename), with switches for failures.

#include "update/install/ReplacingFiles.h"

#include <string>
#include <vector>

namespace update::test {

class DiskReplacingFiles : public ReplacingFiles {
 public:
  base::Result<std::filesystem::path> replacementFolder(const std::filesystem::path& destination) override;
  base::Result<void> replace(const std::filesystem::path& destination, const std::filesystem::path& withItem) override;
  void remove(const std::filesystem::path& item) override;
  // Removes the folder when its name is the one replacementFolder gives for
  // the destination, beside it, and it holds only what a transfer leaves.
  base::Result<void> removeReplacement(const std::filesystem::path& folder,
                                       const std::filesystem::path& destination) override;
  // Written down in `staleSweeps` as "<destination> <milliseconds>".
  std::vector<base::Error> removeStaleReplacements(const std::filesystem::path& destination,
                                                   std::chrono::milliseconds olderThan) override;

  std::vector<std::string> staleSweeps;

  bool failFolder = false;
  bool failReplace = false;
};

}  // namespace update::test
