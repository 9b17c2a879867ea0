/*
 * Tests moving files and folders into the per-user Trash under the test home, checking the moved
 * item, its .trashinfo entry and the renaming of a clashing name, then reading and writing
 * extended attributes in the user namespace, including through a symbolic link. The attribute
 * tests probe the test folder first and skip where its file system keeps no user attributes.
 */
#include "kit/ExtendedAttributes.h"
#include "kit/FileNames.h"
#include "kit/Trash.h"
#include "base/Text.h"

#include "FileContents.h"
#include "IsolatedSettings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/xattr.h>

namespace fs = std::filesystem;

namespace {

using skelby::test::contentOf;

// The Path line of a Trash entry, decoded.
std::string originalPathIn(const std::string& entry) {
  // Adding 6 skips the newline and Path= before the value, which runs to the next newline and is
  // then percent-decoded.
  const auto start = entry.find("\nPath=") + 6;
  return base::percentDecoded(entry.substr(start, entry.find('\n', start) - start));
}

TEST(trash, moves_items_so_the_desktop_can_put_them_back) {
  const fs::path home = skelby::test::testRoot() / "home";
  const fs::path folder = home / "Downloads";
  fs::create_directories(folder);
  const fs::path item = folder / "Skelby 2.0.pkg";
  std::ofstream(item) << "package";

  const auto trashed = Pelkit::moveToTrash(item);
  ASSERT_TRUE(trashed) << trashed.error().text();
  const fs::path trash = home / ".local" / "share" / "Trash";
  // The returned path lies in files under the home's .local/share/Trash and keeps the item's own
  // name.
  EXPECT_EQ(*trashed, trash / "files" / "Skelby 2.0.pkg");
  EXPECT_FALSE(fs::exists(item));
  EXPECT_EQ(contentOf(*trashed), "package");

  const std::string entry = contentOf(trash / "info" / "Skelby 2.0.pkg.trashinfo");
  // rfind from position 0 can only match at the start, so this checks that the entry begins with
  // the section header.
  EXPECT_EQ(entry.rfind("[Trash Info]\n", 0), 0u) << entry;
  EXPECT_EQ(originalPathIn(entry), item.string());
  EXPECT_NE(entry.find("\nDeletionDate="), std::string::npos);

  // A second item of the same name gets a name of its own.
  std::ofstream(item) << "second";
  const auto second = Pelkit::moveToTrash(item);
  ASSERT_TRUE(second) << second.error().text();
  // The clash number goes before the last extension, so the second copy gets a space and 2 ahead
  // of .pkg.
  EXPECT_EQ(*second, trash / "files" / "Skelby 2.0 2.pkg");
  EXPECT_EQ(originalPathIn(contentOf(trash / "info" / "Skelby 2.0 2.pkg.trashinfo")), item.string());

  // Restoring, as a desktop does: back to the recorded path.
  fs::rename(*trashed, originalPathIn(entry));
  EXPECT_EQ(contentOf(item), "package");
}

TEST(trash, moves_folders_and_reports_missing_items) {
  const fs::path folder = skelby::test::testRoot() / "home" / "project";
  fs::create_directories(folder / "inner");
  const auto trashed = Pelkit::moveToTrash(folder);
  ASSERT_TRUE(trashed) << trashed.error().text();
  EXPECT_TRUE(fs::is_directory(*trashed / "inner"));

  // The folder is already in the Trash, so a second move fails with ENOENT, and the message quotes
  // only the item's last path component.
  const auto missing = Pelkit::moveToTrash(folder);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(),
            "\u201cproject\u201d couldn\u2019t be moved to the Trash: No such file or directory");
  EXPECT_EQ(missing.error().errorNumber(), ENOENT);
}

bool userAttributesSupported(const fs::path& file) {
  // A probe attribute is set and then removed; either step failing means the file system keeps no
  // user attributes.
  return setxattr(file.c_str(), "user.skelby.probe", "1", 1, 0) == 0 && removexattr(file.c_str(), "user.skelby.probe") == 0;
}

TEST(extended_attributes, create_replace_and_read_in_the_user_namespace) {
  const fs::path file = skelby::test::testRoot() / "feed.ysuf";
  std::ofstream(file) << "feed";
  if (!userAttributesSupported(file)) GTEST_SKIP() << "the test folder's file system keeps no user attributes";

  const bridge::Bytes first{'M', 'o', 'n'};
  EXPECT_FALSE(Pelkit::xattrGet(file.string(), "com.tarnwick.remoteModDate"));
  EXPECT_TRUE(Pelkit::xattrSet(file.string(), "com.tarnwick.remoteModDate", first));
  EXPECT_EQ(Pelkit::xattrGet(file.string(), "com.tarnwick.remoteModDate"), first);
  char raw[8] = {};
  // The attribute is stored under the user. prefix, and getxattr returns its 3 bytes.
  EXPECT_EQ(getxattr(file.c_str(), "user.com.tarnwick.remoteModDate", raw, sizeof raw), 3);

  const bridge::Bytes second{'T', 'u', 'e', 's'};
  EXPECT_TRUE(Pelkit::xattrSet(file.string(), "com.tarnwick.remoteModDate", second));
  EXPECT_EQ(Pelkit::xattrGet(file.string(), "com.tarnwick.remoteModDate"), second);
  // A missing file makes both the read and the write report failure.
  EXPECT_FALSE(Pelkit::xattrGet((file.string() + ".missing"), "com.tarnwick.remoteModDate"));
  EXPECT_FALSE(Pelkit::xattrSet((file.string() + ".missing"), "com.tarnwick.remoteModDate", second));
}

// Reading and writing through a symbolic link reach the same file: the one
// the link points to.
TEST(extended_attributes, follow_symbolic_links_both_ways) {
  const fs::path file = skelby::test::testRoot() / "target.txt";
  const fs::path link = skelby::test::testRoot() / "link.txt";
  std::ofstream(file) << "x";
  fs::create_symlink(file, link);
  if (!userAttributesSupported(file)) GTEST_SKIP() << "the test folder's file system keeps no user attributes";

  ASSERT_TRUE(Pelkit::xattrSet(file.string(), "com.tarnwick.writableTest", {'1'}));
  // Writing through the link replaces the value on the target, which then reads back the same
  // through either path.
  EXPECT_TRUE(Pelkit::xattrSet(link.string(), "com.tarnwick.writableTest", {'2'}));
  EXPECT_EQ(Pelkit::xattrGet(file.string(), "com.tarnwick.writableTest"), bridge::Bytes{'2'});
  EXPECT_EQ(Pelkit::xattrGet(link.string(), "com.tarnwick.writableTest"), bridge::Bytes{'2'});
}

}  // namespace
