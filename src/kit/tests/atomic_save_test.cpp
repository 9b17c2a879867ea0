/*
 * Checks the kit's atomic saves: JSON written through a temporary file that then replaces the
 * destination, crash reports appended by replacing the whole file, the error text and numbers for
 * missing folders and refused permission, the lower-level location and replace calls, a fallback
 * through the temporary folder, and the per-user data and cache folders. Small helpers write text,
 * make folders under the test root and count a folder's entries, which shows no temporary file
 * stayed behind. The permission cases open the test root to others, lock the folder, save in a
 * child running as nobody, and unlock the folder before checking, so later cleanup can still
 * remove it.
 */
#include "kit/AppFolders.h"
#include "kit/AtomicSave.h"

#include "FileContents.h"
#include "AsAnotherUser.h"
#include "ReachableByOthers.h"
#include "IsolatedSettings.h"
#include "KeptEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using skelby::test::contentOf;

// The unnamed stream closes at the end of the statement, so the text is on disk before the next
// line reads or saves.
void writeText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

fs::path freshFolder(const char* name) {
  const fs::path folder = skelby::test::testRoot() / name;
  fs::create_directories(folder);
  return folder;
}

std::size_t entriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(atomic_save, replaces_the_file_and_leaves_nothing_behind) {
  const fs::path folder = freshFolder("documents");
  const fs::path file = folder / "state.json";
  writeText(file, "old");
  // The mode is set before the save to show that the replacement keeps the old file's permissions.
  chmod(file.c_str(), 0640);
  // Compact layout writes no spaces: {"a":1,"b":[1,2]}.
  const auto saved = Pelkit::writeToFile({{"a", 1}, {"b", {1, 2}}}, file, Pelkit::JsonLayout::Compact);
  ASSERT_TRUE(saved) << saved.error().text();
  EXPECT_EQ(contentOf(file), R"({"a":1,"b":[1,2]})");
  // One entry left means no temporary file stayed beside the destination.
  EXPECT_EQ(entriesIn(folder), 1u);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  const auto indented = Pelkit::writeToFile({{"a", 1}}, file, Pelkit::JsonLayout::Indented);
  ASSERT_TRUE(indented) << indented.error().text();
  // Indented layout uses two spaces and no trailing newline.
  EXPECT_EQ(contentOf(file), "{\n  \"a\": 1\n}");
}

TEST(atomic_save, makes_a_new_file) {
  const fs::path file = freshFolder("new") / "made.json";
  const auto saved = Pelkit::writeToFile(nlohmann::json::array(), file, Pelkit::JsonLayout::Compact);
  ASSERT_TRUE(saved) << saved.error().text();
  EXPECT_EQ(contentOf(file), "[]");
}

TEST(atomic_save, reports_a_missing_folder) {
  const fs::path file = skelby::test::testRoot() / "no" / "such" / "state.json";
  const auto saved = Pelkit::writeToFile({{"a", 1}}, file, Pelkit::JsonLayout::Compact);
  ASSERT_FALSE(saved);
  // The text uses a typographic apostrophe (U+2019), and the error number stays ENOENT.
  EXPECT_NE(saved.error().text().find("doesn\u2019t exist"), std::string::npos) << saved.error().text();
  EXPECT_EQ(saved.error().errorNumber(), ENOENT);
  // The save makes none of the missing folders.
  EXPECT_FALSE(fs::exists(file.parent_path()));
}

// A crash report is added to the end of its file: the file is replaced in
// one step, so that a reader never meets half a report.
TEST(atomic_save, appending_replaces_the_file_in_one_step) {
  const fs::path folder = freshFolder("reports");
  const fs::path file = folder / "Skelby_2026-01-02 03-04-05_host.error";
  writeText(file, "first report\n");
  chmod(file.c_str(), 0600);
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  const auto appended = Pelkit::appendTextToFile("second report\n", file);
  ASSERT_TRUE(appended) << appended.error().text();
  EXPECT_EQ(contentOf(file), "first report\nsecond report\n");
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  // A new inode shows that the file was replaced rather than written to in place.
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's place";
  EXPECT_EQ(after.st_mode & 0777, 0600u);
  EXPECT_EQ(entriesIn(folder), 1u);

  const fs::path fresh = folder / "new.error";
  const auto made = Pelkit::appendTextToFile("only report\n", fresh);
  ASSERT_TRUE(made) << made.error().text();
  EXPECT_EQ(contentOf(fresh), "only report\n");

  // A report whose folder is missing fails with ENOENT, as a whole save does.
  const auto lost = Pelkit::appendTextToFile("lost\n", folder / "no" / "x.error");
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error().errorNumber(), ENOENT) << lost.error().text();
}

// Saves as another user than root, whom no permission stops. Answers whether
// it saved and the error.
std::pair<bool, std::string> saveAsUnprivileged(const fs::path& file) {
  // Root passes any permission check, so the save runs in a child as nobody and sends back a
  // single string.
  const std::optional<std::string> said = skelby::test::runAsNobody([&] {
    const auto saved = Pelkit::writeToFile({{"a", 2}}, file, Pelkit::JsonLayout::Compact);
    return saved ? std::string("saved") : "not saved: " + saved.error().text();
  });
  // A child that failed counts as saved, so the callers' EXPECT_FALSE fails instead of passing
  // unnoticed.
  if (!said) return {true, "the child failed"};
  if (*said == "saved") return {true, ""};
  // Strips the prefix, leaving only the save's error text.
  return {false, said->substr(std::string("not saved: ").size())};
}

TEST(atomic_save, keeps_the_old_file_in_a_read_only_folder) {
  const fs::path folder = freshFolder("locked");
  const fs::path file = folder / "state.json";
  writeText(file, "old");
  skelby::test::letOthersReach(skelby::test::testRoot());
  chmod(file.c_str(), 0644);
  // A read-only folder refuses both a new temporary file beside the destination and a rename into
  // it.
  chmod(folder.c_str(), 0555);
  const auto [saved, error] = saveAsUnprivileged(file);
  // Unlocked before any check, so a failing expectation still leaves the folder removable.
  chmod(folder.c_str(), 0755);
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find("permission"), std::string::npos) << error;
  EXPECT_EQ(contentOf(file), "old");
  EXPECT_EQ(entriesIn(folder), 1u);
}

// The temporary folder often lies on another volume than the user's files:
// a save that cannot be made beside its file still names the real reason,
// not the volume the temporary folder happens to be on.
TEST(atomic_save, names_the_real_reason_when_the_temporary_folder_is_on_another_volume) {
  struct stat shm {}, root {};
  // Runs only where /dev/shm exists, is writable and lies on another device (st_dev) than the test
  // root.
  if (stat("/dev/shm", &shm) != 0 || stat(skelby::test::testRoot().c_str(), &root) != 0 ||
      shm.st_dev == root.st_dev || access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no writable folder on another volume";
  }
  char pattern[] = "/dev/shm/skelby-temp-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path temp = pattern;
  // Opened to all so the unprivileged child can write its temporary files there.
  chmod(temp.c_str(), 0777);
  const skelby::test::KeptEnvironmentVariable keptTemp("TMPDIR");
  setenv("TMPDIR", temp.c_str(), 1);

  const fs::path folder = freshFolder("locked-elsewhere");
  const fs::path file = folder / "state.json";
  writeText(file, "old");
  skelby::test::letOthersReach(skelby::test::testRoot());
  chmod(file.c_str(), 0644);
  chmod(folder.c_str(), 0555);
  const auto [saved, error] = saveAsUnprivileged(file);
  chmod(folder.c_str(), 0755);
  // Counted before the folder is removed: the failed save leaves nothing in the temporary folder.
  const std::size_t leftInTemp = entriesIn(temp);
  fs::remove_all(temp);
  EXPECT_FALSE(saved);
  // The error still names permission, not the move across volumes.
  EXPECT_NE(error.find("permission"), std::string::npos) << error;
  EXPECT_EQ(contentOf(file), "old");
  EXPECT_EQ(leftInTemp, 0u);
}

TEST(atomic_save, refused_swap_leaves_both_items) {
  const fs::path folder = freshFolder("swap");
  const fs::path destination = folder / "missing-folder" / "x.txt";
  const auto temp = Pelkit::atomicSaveLocation(folder / "y.txt");
  ASSERT_TRUE(temp) << temp.error().text();
  const fs::path newFile = *temp / "x.txt";
  writeText(newFile, "new");
  // The destination's folder is missing, so the replace fails with ENOENT and the new file keeps
  // its text.
  const auto refused = Pelkit::atomicSaveReplace(destination, newFile, Pelkit::TempFolder::Delete);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().text(), "");
  EXPECT_EQ(refused.error().errorNumber(), ENOENT) << refused.error().text();
  EXPECT_EQ(contentOf(newFile), "new");

  const auto unresolved = Pelkit::atomicSaveReplace(folder / "a", folder / "not-there", Pelkit::TempFolder::Delete);
  ASSERT_FALSE(unresolved);
  // A replacement file that cannot be resolved gives this exact sentence, quoting its path.
  EXPECT_EQ(unresolved.error().text(), "Can't resolve withItem \"" + (folder / "not-there").string() + "\".");
}

// When no folder beside the destination can be had, the save goes through a
// folder of its own in the temporary folder: only that folder is removed, and
// a save that succeeds reports no error.
TEST(atomic_save, fallback_road_removes_only_its_own_folder) {
  const fs::path file = freshFolder("fallback") / "state.json";
  writeText(file, "old");
  const fs::path temp = fs::temp_directory_path();
  writeText(temp / "someone-elses.txt", "keep");
  const std::size_t before = entriesIn(temp);
  // The last argument stands in for the lookup of a folder beside the destination and always
  // fails, which forces the save through the temporary folder.
  const auto saved = Pelkit::writeToFile({{"a", 3}}, file, Pelkit::JsonLayout::Compact,
                                         [](const fs::path&) -> base::Result<fs::path> {
                                           return base::Error("Temp: no replacement folder");
                                         });
  EXPECT_TRUE(saved) << saved.error().text();
  EXPECT_EQ(contentOf(file), R"({"a":3})");
  ASSERT_TRUE(fs::is_directory(temp));
  EXPECT_EQ(contentOf(temp / "someone-elses.txt"), "keep");
  // An unchanged entry count and the untouched file show that only the save's own folder was
  // removed.
  EXPECT_EQ(entriesIn(temp), before);
}

TEST(app_folders, live_under_the_users_data_and_cache_folders) {
  const fs::path home = skelby::test::testRoot() / "home";
  EXPECT_EQ(Pelkit::userApplicationSupportFolder(), home / ".local" / "share");
  EXPECT_EQ(Pelkit::userCachesFolder(), home / ".cache");
  std::string error;
  // Failure is reported through the string; on success the folder has been made.
  const auto caches = Pelkit::folderCaches(error);
  ASSERT_TRUE(caches) << error;
  EXPECT_EQ(*caches, home / ".cache" / "com.tarnwick.skelby");
  EXPECT_TRUE(fs::is_directory(*caches));
  const auto support = Pelkit::folderAppSupport();
  ASSERT_TRUE(support);
  EXPECT_EQ(*support, home / ".local" / "share" / "com.tarnwick.skelby");
  EXPECT_TRUE(fs::is_directory(*support));
  // Kept for the process, even when the folder goes away.
  fs::remove_all(*support);
  EXPECT_EQ(Pelkit::folderAppSupport(), support);
}

}  // namespace
