/*
 * Drives the package checks through fake probes instead of the file system. probeOf turns a
 * FakeFile into the three callbacks that validateDownloadedFile and VerifiedPackageMemo consult,
 * and it can count fingerprint calls so a test sees whether a package was hashed or answered from
 * memory. The cases pin down the order in which failures are reported and the texts shown. They
 * also cover what makes a remembered result stale and how the release's fields are read from the
 * feed.
 */
#include "update/install/PackageValidation.h"

#include "update/install/DownloadTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>

#include <map>

using namespace update;

namespace {

// A package file as the probe reports it.
struct FakeFile {
  bool exists = true;
  bool readable = true;
  // The defaults match release(): the same size, and a fingerprint that differs only in letter
  // case. An untouched FakeFile therefore validates.
  std::int64_t size = 4;
  std::optional<std::string> fingerprint = "AbC=";  // none: unreadable while hashing
  std::time_t lastChanged = 1000;
  std::time_t seen = 1060;  // looked at a minute after its last change
};

// Each callback captures the FakeFile by value, so a later change to the original has no effect on
// a probe already built. The hash counter is shared by pointer. A missing file yields no identity,
// and both the modified and changed times come from lastChanged.
PackageProbe probeOf(const FakeFile& file, int* hashes = nullptr) {
  PackageProbe probe;
  probe.identity = [file](const std::filesystem::path& path) -> std::optional<FileIdentity> {
    if (!file.exists) return std::nullopt;
    FileIdentity identity;
    identity.path = path;
    identity.version.size = file.size;
    identity.version.modified.tv_sec = identity.version.changed.tv_sec = file.lastChanged;
    identity.version.seen.tv_sec = file.seen;
    return identity;
  };
  probe.readable = [file](const std::filesystem::path&) { return file.readable; };
  probe.fingerprint = [file, hashes](const std::filesystem::path&) -> base::Result<std::string> {
    if (hashes != nullptr) ++*hashes;
    // An absent fingerprint becomes an error carrying EIO. The first test expects that number to
    // survive into the validation error.
    if (!file.fingerprint) return base::Error("Unable to read the file", numberedSystemError(EIO));
    return *file.fingerprint;
  };
  return probe;
}

ReleasePackage release() {
  ReleasePackage package;
  package.size = 4;
  package.fingerprint = "aBc=";
  return package;
}

}  // namespace

TEST(package_validation, the_first_failing_test_gives_its_text) {
  struct Case {
    const char* name;
    FakeFile file;
    bool noFile = false;
    const char* error;  // nullptr: genuine
  };
  const std::filesystem::path path = "/downloads/Skelby-2.0.deb";
  // Cases are listed in order of precedence. A file that is both unreadable and empty reports only
  // the unreadable text, and an empty file is reported as empty before its wrong fingerprint is.
  // Only the missing case quotes the full path; the others quote just the file name. For a hashing
  // failure, the underlying error's text is appended.
  const Case cases[] = {
      {"genuine, fingerprint in another letter case", {}, false, nullptr},
      {"no file", {}, true, "Downloaded file is invalid"},
      {"missing", {.exists = false}, false, "\"/downloads/Skelby-2.0.deb\" doesn't exist."},
      {"unreadable and empty",
       {.readable = false, .size = 0},
       false,
       "Unable to read the contents of \"Skelby-2.0.deb\" as the permissions prevent us from doing so."},
      {"empty and of the wrong fingerprint", {.size = 0, .fingerprint = "x"}, false, "\"Skelby-2.0.deb\" is empty."},
      {"wrong size", {.size = 5}, false, "\"Skelby-2.0.deb\" is not the same file size as we were expecting."},
      {"unreadable while hashing",
       {.fingerprint = std::nullopt},
       false,
       "Unable to validate the contents of \"Skelby-2.0.deb\". Unable to read the file: 5 Input/output error"},
      {"other bytes", {.fingerprint = "AbD="}, false,
       "\"Skelby-2.0.deb\" does not match the contents that we were expecting."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const base::Result<void> genuine =
        validateDownloadedFile(c.noFile ? std::nullopt : std::optional(path), release(), probeOf(c.file));
    if (c.error == nullptr) {
      EXPECT_TRUE(genuine) << genuine.error().text();
    } else {
      ASSERT_FALSE(genuine);
      EXPECT_EQ(genuine.error().text(), c.error);
    }
  }
  const base::Result<void> unreadable = validateDownloadedFile(path, release(), probeOf({.fingerprint = std::nullopt}));
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().errorNumber(), EIO) << "the system's number stays with the error";
}

TEST(package_validation, remembers_a_genuine_package_until_the_file_release_or_key_changes) {
  int hashes = 0;
  FakeFile file;
  VerifiedPackageMemo memo;
  const std::filesystem::path path = "/downloads/Skelby-2.0.deb";
  // The first call hashes (hashes 1), and the identical second call is answered from memory.
  // Changing the key gives 2. Changing the release's fingerprint gives 3, even though the change
  // is only in letter case.
  EXPECT_TRUE(memo.validate(path, release(), "key", probeOf(file, &hashes)));
  EXPECT_TRUE(memo.validate(path, release(), "key", probeOf(file, &hashes)));
  EXPECT_EQ(hashes, 1);

  EXPECT_TRUE(memo.validate(path, release(), "other key", probeOf(file, &hashes)));
  EXPECT_EQ(hashes, 2);
  ReleasePackage other = release();
  other.fingerprint = "AbC=";
  EXPECT_TRUE(memo.validate(path, other, "other key", probeOf(file, &hashes)));
  EXPECT_EQ(hashes, 3);

  // The file changed: hashed again, and found wanting.
  file.fingerprint = "changed";
  EXPECT_TRUE(memo.validate(path, other, "other key", probeOf(file, &hashes)));
  EXPECT_EQ(hashes, 3) << "same identity: still answered from memory";
  // Moving lastChanged to 1030, still 30 seconds before seen, gives the file a new identity. The
  // memo hashes a fourth time and rejects the changed bytes.
  FakeFile rewritten = file;
  rewritten.lastChanged = 1030;
  EXPECT_FALSE(memo.validate(path, other, "other key", probeOf(rewritten, &hashes)));
  EXPECT_EQ(hashes, 4);
}

// A file looked at within a tick of the clock after its last change may be
// changed again, in place and to the same size, without a new time: its
// look proves nothing, and the package is hashed again until it is seen a
// while after its last change.
TEST(package_validation, a_package_seen_within_a_tick_of_its_last_change_is_hashed_again) {
  const struct {
    const char* what;
    std::time_t seenAfterChange;
    int hashes;  // for three validations
  } cases[] = {
      {"seen in the second of its change", 0, 3},
      {"seen a second after it", 1, 3},
      {"seen a minute after it", 60, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFile file;
    // With a gap of 0 or 1 second, each of the three validations hashes. With 60 seconds, the
    // first result stands for the next two.
    file.seen = file.lastChanged + c.seenAfterChange;
    int hashes = 0;
    VerifiedPackageMemo memo;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(memo.validate("/downloads/Skelby-2.0.deb", release(), "key", probeOf(file, &hashes)));
    EXPECT_EQ(hashes, c.hashes);
  }
}

TEST(package_validation, reads_the_release_fields_it_needs) {
  const ReleasePackage package = releasePackage(
      feed::Json::parse(R"({"c": 1234, "u": "https://x/y.deb", "h": "abc=", "v": "2.0", "b": "2024-01-01 00:00:00"})"));
  EXPECT_EQ(package.size, 1234);
  EXPECT_EQ(package.url, "https://x/y.deb");
  EXPECT_EQ(package.fingerprint, "abc=");
  EXPECT_EQ(package.version, "2.0");
  EXPECT_EQ(package.buildDate, "2024-01-01 00:00:00");
  // A size given as a string is not read as a number, so size stays 0.
  EXPECT_EQ(releasePackage(feed::Json::parse(R"({"c": "12"})")).size, 0);
}
