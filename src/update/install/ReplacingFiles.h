#pragma once
// The file services that replace a file by a new one in one step: the new
// file is written into a fresh folder beside the old one (on its volume) and
// then takes its place, so that the old file stays as it was until the new
// one is whole. The program's come from the kit (its atomic save); tests may
// put failures in. Pure: no platform here.

#include "base/Result.h"

#include <chrono>
#include <filesystem>
#include <vector>

namespace update {

class ReplacingFiles {
 public:
  ReplacingFiles() = default;
  ReplacingFiles(const ReplacingFiles&) = delete;
  ReplacingFiles& operator=(const ReplacingFiles&) = delete;
  virtual ~ReplacingFiles() = default;

  // A new empty folder on the volume of `destination`, in which its
  // replacement is written.
  virtual base::Result<std::filesystem::path> replacementFolder(const std::filesystem::path& destination) = 0;
  // Puts `withItem` in the place of `destination` in one step and removes the
  // folder that held it; on failure both stay where they were.
  virtual base::Result<void> replace(const std::filesystem::path& destination,
                                     const std::filesystem::path& withItem) = 0;
  // Removes the item at once (a folder with its contents); failures ignored.
  virtual void remove(const std::filesystem::path& item) = 0;
  // Removes `folder` when it bears the name replacementFolder gives for
  // `destination`, beside it, and holds only what a transfer into it leaves
  // (TransferLeftover.h): never a link, nor any other folder a record could
  // name. Nothing there is no error; anything else stays, and the error
  // says why.
  virtual base::Result<void> removeReplacement(const std::filesystem::path& folder,
                                               const std::filesystem::path& destination) = 0;
  // Removes the folders that replacementFolder made for `destination` and
  // that surely have not changed for `olderThan` (any of them at 0): what a transfer
  // left that ended without removing its own (the program was killed). A
  // folder of that name that holds anything else stays: what stayed, and why.
  virtual std::vector<base::Error> removeStaleReplacements(const std::filesystem::path& destination,
                                                           std::chrono::milliseconds olderThan) = 0;
};

}  // namespace update
