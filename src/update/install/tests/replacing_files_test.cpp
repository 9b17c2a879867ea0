#include "IsolatedSettings.h"
#include "update/install/KitReplacingFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>

using namespace update;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

fs::path makeFolder(const fs::path& folder, std::chrono::minutes age) {
  fs::create_directories(folder);
  std::ofstream(folder / "skelby1x.ysuf") << "part of a feed";
  fs::last_write_time(folder, fs::file_time_type::clock::now() - age);
  return folder;
}

}  // namespace

// Only what the kit's atomic save made for that file, as a real folder, and
// older than asked, is cleared; everything else beside it stays.
TEST(kit_replacing_files, clears_only_the_stale_folders_made_for_the_destination) {
  const fs::path folder = skelby::test::testRoot() / "caches";
  const fs::path destination = folder / "skelby1x.ysuf";
  fs::create_directories(folder);
  std::ofstream(destination) << "the feed";
  KitReplacingFiles files;

  const base::Result<fs::path> made = files.replacementFolder(destination);
  ASSERT_TRUE(made.ok()) << made.error().text();
  const fs::path elsewhere = makeFolder(skelby::test::testRoot() / "elsewhere", 60min);
  std::ofstream(folder / ".skelby1x.ysuf.saving-FILE00") << "a file of that name";
  fs::last_write_time(folder / ".skelby1x.ysuf.saving-FILE00", fs::file_time_type::clock::now() - 60min);
  fs::create_directory_symlink(elsewhere, folder / ".skelby1x.ysuf.saving-LINK00");
  const std::map<fs::path, bool> stays = {
      {makeFolder(*made, 60min), false},
      {makeFolder(folder / ".skelby1x.ysuf.saving-young0", 0min), true},
      {makeFolder(folder / ".other.ysuf.saving-OTHER0", 60min), true},
      {makeFolder(folder / ".skelby1x.ysuf.saving-longer0", 60min), true},
      {makeFolder(folder / "skelby1x.ysuf.saving-HIDDEN", 60min), true},
      {folder / ".skelby1x.ysuf.saving-FILE00", true},
      {folder / ".skelby1x.ysuf.saving-LINK00", true},
      {destination, true},
  };
  files.removeStaleReplacements(destination, 2min);
  for (const auto& [item, kept] : stays) {
    EXPECT_EQ(fs::exists(fs::symlink_status(item)), kept) << item.filename();
  }
  EXPECT_TRUE(fs::exists(elsewhere / "skelby1x.ysuf")) << "a link's folder is not followed";

  // At no age at all, the young one goes too.
  files.removeStaleReplacements(destination, 0ms);
  EXPECT_FALSE(fs::exists(folder / ".skelby1x.ysuf.saving-young0"));
  EXPECT_TRUE(fs::exists(folder / ".other.ysuf.saving-OTHER0"));
}

// A folder named by a record goes only when it is a real folder of this
// user's that the kit's atomic save made for that destination: a record
// naming anything else removes nothing.
TEST(kit_replacing_files, removes_a_named_folder_only_when_it_was_made_for_the_destination) {
  const fs::path folder = skelby::test::testRoot() / "Downloads";
  const fs::path destination = folder / "skelby_9.0_amd64.deb";
  fs::create_directories(folder);
  KitReplacingFiles files;
  const base::Result<fs::path> made = files.replacementFolder(destination);
  ASSERT_TRUE(made.ok()) << made.error().text();
  const fs::path elsewhere = makeFolder(skelby::test::testRoot() / "elsewhere", 0min);
  fs::create_directory_symlink(elsewhere, folder / ".skelby_9.0_amd64.deb.saving-LINK00");
  std::ofstream(folder / ".skelby_9.0_amd64.deb.saving-FILE00") << "a file of that name";
  const fs::path othersFolder = makeFolder(folder / ".skelby_9.0_amd64.deb.saving-NOBODY", 0min);
  const bool othersMade = ::chown(othersFolder.c_str(), 65534, 65534) == 0;
  const struct {
    fs::path named;
    bool kept;
  } cases[] = {
      {makeFolder(*made, 0min), false},
      {makeFolder(folder / ".skelby_9.0_amd64.deb.saving-young0", 0min), false},
      {makeFolder(folder / ".other.deb.saving-OTHER0", 0min), true},
      {makeFolder(folder / "Documents", 0min), true},
      {makeFolder(skelby::test::testRoot() / ".skelby_9.0_amd64.deb.saving-ABOVE0", 0min), true},
      {folder / ".skelby_9.0_amd64.deb.saving-LINK00", true},
      {folder / ".skelby_9.0_amd64.deb.saving-FILE00", true},
      {othersFolder, othersMade},
      {folder, true},
  };
  for (const auto& c : cases) {
    files.removeReplacement(c.named, destination);
    EXPECT_EQ(fs::exists(fs::symlink_status(c.named)), c.kept) << c.named;
  }
  EXPECT_TRUE(fs::exists(elsewhere / "skelby1x.ysuf")) << "a link's folder is not followed";
}
