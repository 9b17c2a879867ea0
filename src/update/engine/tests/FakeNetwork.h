#pragma once
// Stand-ins for the fetcher's sockets (FakeSockets.h) and the synchroniser's
// files: the test says when each response arrives and which file operation
// fails.

#include "FakeSockets.h"
#include "update/engine/FileSyncStorage.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace update::test {

// Files and their attributes in memory, with switches for failures.
class MemoryFiles : public FileSyncStorage {
 public:
  struct Entry {
    std::string content;
    std::map<std::string, std::string> attributes;
  };

  bool exists(const std::filesystem::path& item) const override;
  base::Result<Bytes> read(const std::filesystem::path& item, std::int64_t maxBytes) const override;
  std::optional<Bytes> attribute(const std::filesystem::path& item, std::string_view name) const override;
  bool setAttribute(const std::filesystem::path& item, std::string_view name, const Bytes& value) override;
  base::Result<std::filesystem::path> replacementFolder(const std::filesystem::path& destination) override;
  base::Result<void> replace(const std::filesystem::path& destination, const std::filesystem::path& withItem) override;
  void remove(const std::filesystem::path& item) override;
  // Written down in `removedReplacements` as "<folder> <destination>".
  base::Result<void> removeReplacement(const std::filesystem::path& folder,
                                       const std::filesystem::path& destination) override;
  // Written down in `staleSweeps` as "<destination> <milliseconds>".
  std::vector<base::Error> removeStaleReplacements(const std::filesystem::path& destination,
                                                   std::chrono::milliseconds olderThan) override;

  // Writes a socket's body into the entry of its file.
  BodyWriter writer();

  std::map<std::filesystem::path, Entry> entries;
  // Folders made for downloads and not removed yet.
  std::vector<std::filesystem::path> folders;
  std::vector<std::string> staleSweeps;
  std::vector<std::string> removedReplacements;
  bool failFolder = false;
  bool failReplace = false;

 private:
  int nextFolder_ = 1;
};

}  // namespace update::test
