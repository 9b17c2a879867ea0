#pragma once
// The file services the feed synchroniser needs: existence, reading, the remote date
// kept in an extended attribute, and those of ReplacingFiles (a fresh folder
// beside the local copy, the atomic replacement and immediate deletion). The
// program's come from the kit; tests may put failures in. Pure: no platform here.

#include "UpdateEngineTypes.h"
#include "base/Result.h"
#include "update/install/ReplacingFiles.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace update {

class FileSyncStorage : public ReplacingFiles {
 public:
  virtual bool exists(const std::filesystem::path& item) const = 0;
  // The file's bytes; an error when it cannot be read or holds more than
  // `maxBytes` (then nothing of it is read).
  virtual base::Result<Bytes> read(const std::filesystem::path& item, std::int64_t maxBytes) const = 0;
  // The attribute's bytes; none when it is absent, empty or unreadable.
  virtual std::optional<Bytes> attribute(const std::filesystem::path& item, std::string_view name) const = 0;
  virtual bool setAttribute(const std::filesystem::path& item, std::string_view name, const Bytes& value) = 0;
};

}  // namespace update
