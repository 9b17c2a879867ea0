/*
 * Checks the name helpers, which take text and answer text without touching files. They split
 * extensions, make backup names, shorten a home path, escape commas in URIs, write trash info
 * texts and candidate names, and map extensions to type identifiers and test conformance.
 */
#include "kit/FileNames.h"
#include "kit/TypeIdentifiers.h"

#include <gtest/gtest.h>

namespace {

// Only the last dot splits. A leading dot leaves an empty stem, and a trailing dot leaves an empty
// extension.
TEST(file_names, split_extensions) {
  const struct {
    const char* name;
    const char* extension;
    const char* stem;
  } cases[] = {
      {"readme", "", "readme"},        {"file.", "", "file"},           {".profile", "profile", ""},
      {"photo.jpeg", "jpeg", "photo"}, {"archive.tar.gz", "gz", "archive.tar"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pelkit::nameExtension(c.name), c.extension) << c.name;
    EXPECT_EQ(Pelkit::nameWithoutExtension(c.name), c.stem) << c.name;
  }
  EXPECT_EQ(Pelkit::backupItemName("state.json"), "state(backup).json");
  // A name without an extension still gets a dot after "(backup)".
  EXPECT_EQ(Pelkit::backupItemName("notes"), "notes(backup).");
}

TEST(file_names, shorten_the_first_home_path) {
  EXPECT_EQ(Pelkit::shortpath("/home/ann/Downloads/x.pkg", "/home/ann"), "~/Downloads/x.pkg");
  // Only the first occurrence of the home path is replaced.
  EXPECT_EQ(Pelkit::shortpath("copy of /home/ann and /home/ann", "/home/ann"), "copy of ~ and /home/ann");
  EXPECT_EQ(Pelkit::shortpath("/tmp/x", "/home/ann"), "/tmp/x");
  // An empty home path leaves the text unchanged.
  EXPECT_EQ(Pelkit::shortpath("/tmp/x", ""), "/tmp/x");
}

TEST(file_names, keep_a_uri_one_item_of_a_list) {
  // A comma becomes %2C, so the URI stays one item in a comma-separated list.
  EXPECT_EQ(Pelkit::withoutListCommas("file:///home/ann/a,b.pkg"), "file:///home/ann/a%2Cb.pkg");
  EXPECT_EQ(Pelkit::withoutListCommas("file:///home/ann/ab.pkg"), "file:///home/ann/ab.pkg");
}

TEST(file_names, write_trash_entries) {
  // Space and percent are percent-escaped in Path, and the date is copied as given.
  EXPECT_EQ(Pelkit::trashInfoText("/home/ann/my file%.txt", "2024-02-29T13:05:00"),
            "[Trash Info]\nPath=/home/ann/my%20file%25.txt\nDeletionDate=2024-02-29T13:05:00\n");
  // Number 1 keeps the name unchanged. Higher numbers go before the extension, or at the end when
  // there is none, as for .profile.
  EXPECT_EQ(Pelkit::trashCandidateName("a.txt", 1), "a.txt");
  EXPECT_EQ(Pelkit::trashCandidateName("a.txt", 2), "a 2.txt");
  EXPECT_EQ(Pelkit::trashCandidateName(".profile", 3), ".profile 3");
  EXPECT_EQ(Pelkit::trashCandidateName("folder", 2), "folder 2");
}

TEST(type_identifiers, name_and_compare_types) {
  EXPECT_EQ(Pelkit::UTIForExtension("pkg"), "com.apple.installer-package-archive");
  // A whole file name maps by its extension, and letter case is ignored.
  EXPECT_EQ(Pelkit::UTIForExtension("Installer.pkg"), Pelkit::UTIForExtension("pkg"));
  EXPECT_EQ(Pelkit::UTIForExtension("PHOTO.JPG"), "public.jpeg");
  // An unknown extension gets a dyn.ext. identifier, and that identifier conforms to public.data.
  EXPECT_EQ(Pelkit::UTIForExtension("feed.ysuf"), "dyn.ext.ysuf");
  // One conforming entry in the list is enough: public.json conforms to public.text.
  EXPECT_TRUE(Pelkit::UTTypeConformsTo("public.json", {"public.image", "public.archive", "public.text"}));
  EXPECT_TRUE(Pelkit::UTTypeConformsTo("com.apple.installer-package-archive", {"com.apple.installer-package-archive"}));
  EXPECT_TRUE(Pelkit::UTTypeConformsTo("dyn.ext.ysuf", {"public.data"}));
  EXPECT_FALSE(Pelkit::UTTypeConformsTo("public.png", {"public.text"}));
  // An empty list matches nothing.
  EXPECT_FALSE(Pelkit::UTTypeConformsTo("public.png", {}));
  // An identifier conforms to itself even when it is unknown.
  EXPECT_TRUE(Pelkit::UTTypeConformsTo("x.custom", {"x.custom"}));
}

}  // namespace
