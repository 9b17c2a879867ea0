/*
 * Checks that a downloaded file is the chosen release's package. releasePackage reads the
 * release's fields from the feed JSON, and realPackageProbe gives the file's identity, readability
 * and keyed fingerprint from the file system. validateDownloadedFile runs its tests in order and
 * returns the first failure's message. VerifiedPackageMemo wraps that check and keeps the last
 * success together with its file identity, size, fingerprint and key. It answers later calls from
 * memory while all four match, and it remembers a success only when the file's identity is the
 * same before and after the check.
 */
#include "PackageValidation.h"

#include "PackageFingerprint.h"
#include "base/Text.h"

#include <unistd.h>

namespace update {
namespace {

constexpr char q = '"';

std::string quoted(const std::string& text) { return q + text + q; }

// A text member, or "" when absent or of another type.
std::string textMember(const feed::Json& release, std::string_view key) {
  const feed::Json* value = feed::member(release, key);
  // A member that is present but not text also gives "".
  return value != nullptr ? feed::textOf(*value).value_or("") : "";
}

}  // namespace

bool sameFileIdentity(const FileIdentity& before, const FileIdentity& now) {
  return before.path == now.path && base::sameFileVersion(before.version, now.version);
}

ReleasePackage releasePackage(const feed::Json& release) {
  ReleasePackage package;
  // A missing or non-integer "c" leaves size 0, so any non-empty file then fails the size test.
  if (const feed::Json* size = feed::member(release, "c")) package.size = feed::integerOf(*size).value_or(0);
  package.url = textMember(release, "u");
  package.fingerprint = textMember(release, "h");
  package.version = textMember(release, "v");
  package.buildDate = textMember(release, "b");
  return package;
}

PackageProbe realPackageProbe(std::string key) {
  PackageProbe probe;
  probe.identity = [](const std::filesystem::path& file) -> std::optional<FileIdentity> {
    std::optional<base::FileVersion> version = base::fileVersionOf(file);
    if (!version) return std::nullopt;
    return FileIdentity{file, *version};
  };
  // access checks with the process's real user and group IDs.
  probe.readable = [](const std::filesystem::path& file) { return ::access(file.c_str(), R_OK) == 0; };
  // The key is moved into the closure, so the probe keeps its own copy after the caller's string
  // is gone.
  probe.fingerprint = [key = std::move(key)](const std::filesystem::path& file) { return createFileHASH(file, key); };
  return probe;
}

base::Result<void> validateDownloadedFile(const std::optional<std::filesystem::path>& file,
                                         const ReleasePackage& release, const PackageProbe& probe) {
  if (!file || file->empty()) return base::Error("Downloaded file is invalid");
  const std::optional<FileIdentity> identity = probe.identity(*file);
  if (!identity) return base::Error(quoted(file->string()) + " doesn't exist.");
  const std::string name = file->filename().string();
  if (!probe.readable(*file)) {
    return base::Error("Unable to read the contents of " + quoted(name) + " as the permissions prevent us from doing so.");
  }
  // Emptiness is tested before the size comparison, so an empty file gets its own message even
  // when "c" is missing.
  if (identity->version.size == 0) return base::Error(quoted(name) + " is empty.");
  if (identity->version.size != release.size) return base::Error(quoted(name) + " is not the same file size as we were expecting.");
  const base::Result<std::string> fingerprint = probe.fingerprint(*file);
  if (!fingerprint) {
    // The reason is spelled after a full stop, as the user has always read
    // it; the system's error number stays with the error.
    return base::Error::explaining(
        "Unable to validate the contents of " + quoted(name) + ". " + fingerprint.error().text(), fingerprint.error());
  }
  if (!base::equals(*fingerprint, release.fingerprint, base::CaseSensitivity::Insensitive)) {
    return base::Error(quoted(name) + " does not match the contents that we were expecting.");
  }
  return {};
}

base::Result<void> VerifiedPackageMemo::validate(const std::optional<std::filesystem::path>& file,
                                                const ReleasePackage& release, const std::string& key,
                                                const PackageProbe& probe) {
  // The identity taken before the check is both what must match the memory and the base for the
  // after-check comparison.
  const std::optional<FileIdentity> before = file ? probe.identity(*file) : std::nullopt;
  if (before && verified_ && sameFileIdentity(verified_->identity, *before) && verified_->size == release.size &&
      verified_->fingerprint == release.fingerprint && verified_->key == key) {
    return {};
  }
  // The memory is cleared first, so a failed or changed check leaves nothing remembered.
  verified_.reset();
  base::Result<void> genuine = validateDownloadedFile(file, release, probe);
  // Remembered only when the file did not change while it was read.
  if (const std::optional<FileIdentity> after = genuine && before ? probe.identity(*file) : std::nullopt;
      after && sameFileIdentity(*before, *after)) {
    // What is stored is the identity from before the read, once it has been shown equal to the one
    // after.
    verified_ = Verified{*before, release.size, release.fingerprint, key};
  }
  return genuine;
}

}  // namespace update
