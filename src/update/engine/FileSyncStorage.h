#pragma once
// The file services the feed synchroniser needs: existence, the remote date
// kept in an extended attribute, a fresh folder beside the local copy, the
// atomic replacement and immediate deletion. The program's come from the
// kit; tests may put failures in. Pure: no platform here.

#include "UpdateEngineTypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace update {

class FileSyncStorage {
 public:
  FileSyncStorage() = default;
  FileSyncStorage(const FileSyncStorage&) = delete;
  FileSyncStorage& operator=(const FileSyncStorage&) = delete;
  virtual ~FileSyncStorage() = default;

  virtual bool exists(const std::filesystem::path& item) const = 0;
  // The attribute's bytes; none when it is absent, empty or unreadable.
  virtual std::optional<Bytes> attribute(const std::filesystem::path& item, std::string_view name) const = 0;
  virtual bool setAttribute(const std::filesystem::path& item, std::string_view name, const Bytes& value) = 0;
  // A new empty folder on the volume of `destination`, in which its
  // replacement is written; none with `error` set.
  virtual std::optional<std::filesystem::path> replacementFolder(const std::filesystem::path& destination,
                                                                 std::string& error) = 0;
  // Puts `withItem` in the place of `destination` in one step and removes the
  // folder that held it; false with `error` set, both left where they were.
  virtual bool replace(const std::filesystem::path& destination, const std::filesystem::path& withItem,
                       std::string& error) = 0;
  // Removes the item at once (a folder with its contents); failures ignored.
  virtual void remove(const std::filesystem::path& item) = 0;
};

}  // namespace update
