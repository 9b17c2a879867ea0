#pragma once
// The file services the feed synchroniser needs: existence, reading, the remote date
// kept in an extended attribute, a fresh folder beside the local copy, the
// atomic replacement and immediate deletion. The program's come from the
// kit; tests may put failures in. Pure: no platform here.

#include "UpdateEngineTypes.h"
#include "base/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace update {

class FileSyncStorage {
 public:
  FileSyncStorage() = default;
  FileSyncStorage(const FileSyncStorage&) = delete;
  FileSyncStorage& operator=(const FileSyncStorage&) = delete;
  virtual ~FileSyncStorage() = default;

  virtual bool exists(const std::filesystem::path& item) const = 0;
  // The file's bytes; an error when it cannot be read or holds more than
  // `maxBytes` (then nothing of it is read).
  virtual base::Result<Bytes> read(const std::filesystem::path& item, std::int64_t maxBytes) const = 0;
  // The attribute's bytes; none when it is absent, empty or unreadable.
  virtual std::optional<Bytes> attribute(const std::filesystem::path& item, std::string_view name) const = 0;
  virtual bool setAttribute(const std::filesystem::path& item, std::string_view name, const Bytes& value) = 0;
  // A new empty folder on the volume of `destination`, in which its
  // replacement is written.
  virtual base::Result<std::filesystem::path> replacementFolder(const std::filesystem::path& destination) = 0;
  // Puts `withItem` in the place of `destination` in one step and removes the
  // folder that held it; on failure both stay where they were.
  virtual base::Result<void> replace(const std::filesystem::path& destination,
                                     const std::filesystem::path& withItem) = 0;
  // Removes the item at once (a folder with its contents); failures ignored.
  virtual void remove(const std::filesystem::path& item) = 0;
};

}  // namespace update
