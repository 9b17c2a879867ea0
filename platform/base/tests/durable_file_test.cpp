/*
 * Checks replaceFileDurably and writeBeside on real folders. Each test looks at the file's
 * content, the folder's entry count and the error number: replacement leaves no temporary beside
 * the file, a pre-existing pipe at the ".new" name is avoided, and a full disk or a missing folder
 * fails with the system's errno.
 */
#include "base/DurableFile.h"

#include "base/WholeFile.h"
#include "IsolatedSettings.h"
#include "SmallVolume.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace base {
namespace {

// The sentinel text differs from anything these tests write, so an unreadable file fails the
// comparison instead of matching.
std::string contentsOf(const fs::path& file) { return readWholeFile(file, 1 << 20).valueOr(std::string("(unreadable)")); }

std::size_t entriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(durable_file, a_replacement_holds_the_new_bytes_for_this_user_alone_and_leaves_nothing_beside) {
  const fs::path folder = skelby::test::testRoot() / "replaced";
  fs::create_directories(folder);
  const fs::path file = folder / "settings.plist";
  std::ofstream(file) << "old";
  // 70000 bytes is more than one 65536-byte read in readWholeFile, so the read back spans two
  // chunks.
  const std::string bytes(70000, 'n');
  const Result<void> replaced = replaceFileDurably(file, bytes);
  ASSERT_TRUE(replaced.ok()) << replaced.error().text();
  EXPECT_EQ(contentsOf(file), bytes);
  // A single entry means no temporary remains beside the replaced file.
  EXPECT_EQ(entriesIn(folder), 1u);
  struct stat facts {};
  ASSERT_EQ(::stat(file.c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0600u);
}

TEST(durable_file, what_stands_at_the_aside_names_is_never_opened) {
  // A pipe where an older writer put its temporary would block an open.
  const fs::path folder = skelby::test::testRoot() / "pipes";
  fs::create_directories(folder);
  const fs::path file = folder / "record";
  ASSERT_EQ(::mkfifo((file.string() + ".new").c_str(), 0600), 0);
  const Result<fs::path> aside = writeBeside(file, "text");
  ASSERT_TRUE(aside.ok()) << aside.error().text();
  EXPECT_EQ(contentsOf(*aside), "text");
  // The aside name is six characters longer than the file's name, and the pipe's name is only four
  // longer, so the write went elsewhere.
  EXPECT_EQ(aside->string().size(), file.string().size() + 6);
}

TEST(durable_file, a_full_disk_keeps_the_old_file_and_says_why_with_the_systems_number) {
  skelby::test::SmallVolume volume(64 * 1024);
  // The test is skipped, with the reason, where no small volume can be made.
  if (!volume.made()) GTEST_SKIP() << volume.whyNot();
  const fs::path file = volume.folder() / "settings.plist";
  std::ofstream(file) << "old";
  // One mebibyte cannot fit on the 64 KiB volume, so the write must fail partway and leave "old"
  // in place.
  const Result<void> replaced = replaceFileDurably(file, std::string(1 << 20, 'x'));
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error().errorNumber(), ENOSPC) << replaced.error().text();
  EXPECT_EQ(contentsOf(file), "old");
  EXPECT_EQ(entriesIn(volume.folder()), 1u);
}

TEST(durable_file, a_folder_that_is_missing_is_an_error_not_a_file_elsewhere) {
  const Result<void> replaced = replaceFileDurably(skelby::test::testRoot() / "missing" / "file", "x");
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error().errorNumber(), ENOENT);
}

}  // namespace
}  // namespace base
