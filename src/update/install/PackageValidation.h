#pragma once
// Whether a package file is the genuine package of the chosen release: its
// length must equal the release's "c" and its keyed fingerprint the release's
// "h" (both from the signed feed). The tests run in a fixed order and the
// first that fails gives the error text the user sees. Pure: the file facts
// and the fingerprint come in through a probe; realPackageProbe reads the
// file system.

#include "FeedFields.h"
#include "base/Result.h"

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace update {

// The largest package the engine downloads; a release announcing more is refused.
inline constexpr std::int64_t kMaximumPackageSize = std::int64_t{16} << 30;

// What the engine reads of the chosen release ("currentUpdate").
struct ReleasePackage {
  std::int64_t size = 0;    // "c": 0 when absent or not a whole number
  std::string url;          // "u"
  std::string fingerprint;  // "h"
  std::string version;      // "v"
  std::string buildDate;    // "b"
};
ReleasePackage releasePackage(const feed::Json& release);

// One version of a file: a change of content, place or size gives another.
struct FileIdentity {
  std::filesystem::path path;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  std::timespec modified{};
  std::timespec changed{};
  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.path == b.path && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
           a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
  }
};

struct PackageProbe {
  // The file's identity, or none when it does not exist.
  std::function<std::optional<FileIdentity>(const std::filesystem::path&)> identity;
  std::function<bool(const std::filesystem::path&)> readable;
  std::function<base::Result<std::string>(const std::filesystem::path&)> fingerprint;
};

// The probe of the real file system, fingerprints keyed with `key`.
PackageProbe realPackageProbe(std::string key);

// The error text of the first failing test, or none for a genuine package.
std::optional<std::string> validateDownloadedFile(const std::optional<std::filesystem::path>& file,
                                                  const ReleasePackage& release, const PackageProbe& probe);

// Remembers the one package version last found genuine for one release and
// key, so that asking again (each rebuild of the pull-down) does not read and
// hash the whole package again while the file has not changed.
class VerifiedPackageMemo {
 public:
  // validateDownloadedFile, answered from memory when the file's identity,
  // the release's size and fingerprint and the key are those last verified.
  std::optional<std::string> validate(const std::optional<std::filesystem::path>& file, const ReleasePackage& release,
                                      const std::string& key, const PackageProbe& probe);
  void forget() { verified_.reset(); }

 private:
  struct Verified {
    FileIdentity identity;
    std::int64_t size;
    std::string fingerprint;
    std::string key;
  };
  std::optional<Verified> verified_;
};

}  // namespace update
