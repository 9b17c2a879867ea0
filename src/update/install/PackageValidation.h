#pragma once
// Whether a package file is the genuine package of the chosen release: its
// length must equal the release's "c" and its keyed fingerprint the release's
// "h" (both from the signed feed). The tests run in a fixed order and the
// first that fails gives the error text the user sees. Pure: the file facts
// and the fingerprint come in through a probe; realPackageProbe reads the
// file system.

#include "FeedFields.h"
#include "base/FileTimes.h"
#include "base/Result.h"

#include <cstdint>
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

// One version of a file at its place.
struct FileIdentity {
  std::filesystem::path path;
  base::FileVersion version;
};
// Whether `now` is surely the version `before` was: a change of content,
// place or size gives another, and a version seen within a tick of the clock
// after its last change proves nothing (base::sameFileVersion).
bool sameFileIdentity(const FileIdentity& before, const FileIdentity& now);

struct PackageProbe {
  // The file's identity, or none when it does not exist.
  std::function<std::optional<FileIdentity>(const std::filesystem::path&)> identity;
  std::function<bool(const std::filesystem::path&)> readable;
  std::function<base::Result<std::string>(const std::filesystem::path&)> fingerprint;
};

// The probe of the real file system, fingerprints keyed with `key`.
PackageProbe realPackageProbe(std::string key);

// Whether the package is genuine; the error of the first failing test when
// it is not.
base::Result<void> validateDownloadedFile(const std::optional<std::filesystem::path>& file,
                                         const ReleasePackage& release, const PackageProbe& probe);

// Remembers the one package version last found genuine for one release and
// key, so that asking again (each rebuild of the pull-down) does not read and
// hash the whole package again while the file has not changed.
class VerifiedPackageMemo {
 public:
  // validateDownloadedFile, answered from memory when the file's identity,
  // the release's size and fingerprint and the key are those last verified.
  base::Result<void> validate(const std::optional<std::filesystem::path>& file, const ReleasePackage& release,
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
