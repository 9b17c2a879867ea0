/*
 * Exercises KitReplacingFiles against real folders under the test root. Each test asks the kit for
 * a replacement folder beside a destination, then surrounds it with look-alikes: a wrong name, a
 * link, a plain file, foreign contents and another owner. It then checks which of them the sweep
 * by age, or the removal of one named folder, deletes. It also checks the texts returned for
 * folders left in place, and that links are not followed into their targets.
 */
#include "IsolatedSettings.h"
#include "update/install/KitReplacingFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace update;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A folder holding one file of that name, as a transfer into it leaves it.
fs::path makeFolder(const fs::path& folder, std::chrono::minutes age, const std::string& holding = "skelby1x.ysuf") {
  fs::create_directories(folder);
  std::ofstream(folder / holding) << "part of a transfer";
  // The folder's time is set only after the file is written into it, because writing the file
  // would move the folder's time back to now.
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

  // The look-alikes below follow the name pattern the sweep accepts: a dot, the destination's
  // name, ".saving-" and six characters. "longer0" has seven characters and is kept.
  const base::Result<fs::path> made = files.replacementFolder(destination);
  ASSERT_TRUE(made.ok()) << made.error().text();
  const fs::path elsewhere = makeFolder(skelby::test::testRoot() / "elsewhere", 60min);
  std::ofstream(folder / ".skelby1x.ysuf.saving-FILE00") << "a file of that name";
  fs::last_write_time(folder / ".skelby1x.ysuf.saving-FILE00", fs::file_time_type::clock::now() - 60min);
  fs::create_directory_symlink(elsewhere, folder / ".skelby1x.ysuf.saving-LINK00");
  // Every entry is made before the sweep runs, and the flag says whether it must still exist
  // afterwards. Of the entries, only the kit's folder is correctly named, a real folder, older
  // than two minutes and holding nothing but the transfer file.
  const std::map<fs::path, bool> stays = {
      {makeFolder(*made, 60min), false},
      {makeFolder(folder / ".skelby1x.ysuf.saving-young0", 0min), true},
      {makeFolder(folder / ".other.ysuf.saving-OTHER0", 60min), true},
      {makeFolder(folder / ".skelby1x.ysuf.saving-longer0", 60min), true},
      {makeFolder(folder / "skelby1x.ysuf.saving-HIDDEN", 60min), true},
      {folder / ".skelby1x.ysuf.saving-FILE00", true},
      {folder / ".skelby1x.ysuf.saving-LINK00", true},
      {makeFolder(folder / ".skelby1x.ysuf.saving-USERS0", 60min, "notes.txt"), true},
      {destination, true},
  };
  // Folders skipped for their name, age or kind are passed over silently. Only a matching folder
  // that holds other files comes back as an error.
  const std::vector<base::Error> left = files.removeStaleReplacements(destination, 2min);
  for (const auto& [item, kept] : stays) {
    // symlink_status looks at the link itself, so a removed link counts as gone even when its
    // target remains.
    EXPECT_EQ(fs::exists(fs::symlink_status(item)), kept) << item.filename();
  }
  ASSERT_EQ(left.size(), 1u) << "what stays is told, the folder that holds more than a transfer leaves";
  EXPECT_EQ(left.front().text(), "The folder \"" + (folder / ".skelby1x.ysuf.saving-USERS0").string() +
                                     "\" is left as it is: it holds \"notes.txt\", which no download leaves.");
  EXPECT_TRUE(fs::exists(elsewhere / "skelby1x.ysuf")) << "a link's folder is not followed";

  // At no age at all, the young one goes too.
  files.removeStaleReplacements(destination, 0ms);
  EXPECT_FALSE(fs::exists(folder / ".skelby1x.ysuf.saving-young0"));
  EXPECT_TRUE(fs::exists(folder / ".other.ysuf.saving-OTHER0"));
}

// A folder named by a record goes only when it is a real folder of this
// user's that the kit's atomic save made for that destination, holding
// nothing but what a transfer into it writes: a record naming anything else
// removes nothing, and says why.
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
  const std::string partial = destination.filename().string();
  // This folder is correctly named and holds only the transfer file, so its owner is the only
  // thing that can keep it.
  const fs::path othersFolder = makeFolder(folder / ".skelby_9.0_amd64.deb.saving-NOBODY", 0min, partial);
  // Handing the folder to another owner can fail without privileges. In that case the folder is
  // this user's and is expected to go with no error.
  const bool othersMade = ::chown(othersFolder.c_str(), 65534, 65534) == 0;
  const fs::path linked = folder / ".skelby_9.0_amd64.deb.saving-INLINK";
  fs::create_directories(linked);
  // Here the transfer file's name is a link rather than a file, which must keep the folder.
  fs::create_symlink(elsewhere / "skelby1x.ysuf", linked / partial);
  const fs::path usersOwn = makeFolder(folder / ".skelby_9.0_amd64.deb.saving-USERS0", 0min, "plans.txt");
  std::ofstream(usersOwn / partial) << "and a file of the package's name";
  const fs::path holdsFolder = folder / ".skelby_9.0_amd64.deb.saving-INNER0";
  fs::create_directories(holdsFolder / partial);
  const fs::path empty = folder / ".skelby_9.0_amd64.deb.saving-EMPTY0";
  fs::create_directories(empty);
  const std::string notMade = "it is not one a download of \"skelby_9.0_amd64.deb\" makes.";
  // Removal by name ignores age, so a folder made this instant goes. An empty matching folder and
  // one already gone both count as success with no text.
  const struct {
    fs::path named;
    bool kept;
    std::string why;  // after "... is left as it is: "
  } cases[] = {
      {makeFolder(*made, 0min, partial), false, ""},
      {makeFolder(folder / ".skelby_9.0_amd64.deb.saving-young0", 0min, partial), false, ""},
      {empty, false, ""},
      {folder / ".skelby_9.0_amd64.deb.saving-GONE00", false, ""},
      {makeFolder(folder / ".other.deb.saving-OTHER0", 0min, partial), true, notMade},
      {makeFolder(folder / "Documents", 0min, partial), true, notMade},
      {makeFolder(skelby::test::testRoot() / ".skelby_9.0_amd64.deb.saving-ABOVE0", 0min, partial), true, notMade},
      {folder / ".skelby_9.0_amd64.deb.saving-LINK00", true, "it is not a folder."},
      {folder / ".skelby_9.0_amd64.deb.saving-FILE00", true, "it is not a folder."},
      {usersOwn, true, "it holds \"plans.txt\", which no download leaves."},
      {linked, true, "its \"" + partial + "\" is not a file a download writes."},
      {holdsFolder, true, "its \"" + partial + "\" is not a file a download writes."},
      {othersFolder, othersMade, othersMade ? "it belongs to another user." : ""},
      {folder, true, notMade},
  };
  for (const auto& c : cases) {
    // Each case yields either success or the full "left as it is" text. The expected text is empty
    // exactly when removal reports success.
    const base::Result<void> removed = files.removeReplacement(c.named, destination);
    EXPECT_EQ(fs::exists(fs::symlink_status(c.named)), c.kept) << c.named;
    EXPECT_EQ(removed ? "" : removed.error().text(),
              c.why.empty() ? "" : "The folder \"" + c.named.string() + "\" is left as it is: " + c.why)
        << c.named;
  }
  EXPECT_TRUE(fs::exists(usersOwn / "plans.txt"));
  EXPECT_TRUE(fs::exists(usersOwn / partial)) << "nothing of a folder that stays is taken";
  EXPECT_TRUE(fs::exists(elsewhere / "skelby1x.ysuf")) << "a link's folder is not followed";
}
