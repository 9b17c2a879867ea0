/*
 * Checks the file helpers that touch the disk and the desktop. These cover file URLs, immediate
 * deletion with an error text, home shortening from HOME, type identifiers that look at the item,
 * and revealing an item through the desktop's file manager. For the reveal test,
 * FileManagerStandIn puts a script named dbus-send first on PATH to record its arguments. The PATH
 * is restored when that object is destroyed.
 */
#include "kit/FileUtilities.h"

#include "FileContents.h"
#include "IsolatedSettings.h"
#include "KeptEnvironment.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using skelby::test::contentOf;

TEST(file_utilities, urls_mark_folders) {
  // The pool drains the autoreleased objects made by the URL calls.
  objc::AutoreleasePool pool;
  const fs::path folder = skelby::test::testRoot() / "folder";
  fs::create_directories(folder);
  std::ofstream(folder / "file.txt") << "x";
  struct Case {
    fs::path path;
    bool directory;
  };
  // A path that does not exist counts as a file, so only the existing folder gets a trailing
  // slash.
  for (const Case& c : {Case{folder, true}, Case{folder / "file.txt", false}, Case{folder / "not-yet.txt", false}}) {
    const ns::URL url(Pelkit::NSURL(c.path));
    EXPECT_EQ(url.path(), c.path.string());
    const std::string text = url.absoluteString();
    EXPECT_EQ(text.ends_with("/"), c.directory) << text;
  }
}

TEST(file_utilities, deletes_at_once_and_reports_what_it_could_not) {
  const fs::path folder = skelby::test::testRoot() / "download";
  fs::create_directories(folder / "inner");
  std::ofstream(folder / "inner" / "part") << "x";
  std::string error = "untouched";
  // On success the error text is left as it was.
  EXPECT_TRUE(Pelkit::deleteViaNSWorkspace(folder, error));
  EXPECT_EQ(error, "untouched");
  EXPECT_FALSE(fs::exists(folder));

  // Deleting the folder again fails, and error names the folder in curly quotes.
  EXPECT_FALSE(Pelkit::deleteViaNSWorkspace(folder, error));
  EXPECT_NE(error.find("\u201cdownload\u201d couldn\u2019t be removed"), std::string::npos) << error;
}

TEST(file_utilities, shortens_paths_in_the_home_folder) {
  const std::string home = std::getenv("HOME");
  // The one-argument shortpath uses HOME as the home folder.
  EXPECT_EQ(Pelkit::shortpath(home + "/Downloads/x.pkg"), "~/Downloads/x.pkg");
  EXPECT_EQ(Pelkit::shortpath("/opt/x.pkg"), "/opt/x.pkg");
}

TEST(file_utilities, types_come_from_names_unless_the_item_is_a_folder) {
  const fs::path folder = skelby::test::testRoot() / "Packages.pkg";
  fs::create_directories(folder);
  // An existing folder is public.folder despite its .pkg name. Missing items fall back to their
  // names, and a name without an extension gives public.data.
  EXPECT_EQ(Pelkit::UTI(folder), "public.folder");
  EXPECT_EQ(Pelkit::UTI(skelby::test::testRoot() / "missing" / "Installer.pkg"), "com.apple.installer-package-archive");
  EXPECT_EQ(Pelkit::UTI(skelby::test::testRoot() / "missing" / "notes"), "public.data");
}

// The desktop's file manager is reached through dbus-send; a stand-in of that
// name records the arguments it was given.
class FileManagerStandIn {
 public:
  // answers sets the script's exit status: 0 when true, 1 otherwise.
  explicit FileManagerStandIn(bool answers) {
    const fs::path bin = skelby::test::testRoot() / "bin";
    fs::create_directories(bin);
    const fs::path script = bin / "dbus-send";
    // Each argument goes on its own line. The record is overwritten on every run, so arguments()
    // shows only the latest call.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record_.string()
                          << "'\nexit " << (answers ? 0 : 1) << "\n";
    chmod(script.c_str(), 0755);
    // path_ is built before this body runs, so it keeps the earlier PATH and puts it back when the
    // object ends.
    setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
  }
  std::string arguments() const { return contentOf(record_); }

 private:
  skelby::test::KeptEnvironmentVariable path_{"PATH"};
  fs::path record_ = skelby::test::testRoot() / "dbus-send-arguments.txt";
};

TEST(file_utilities, reveals_an_item_or_the_folder_of_a_missing_one) {
  objc::AutoreleasePool pool;
  FileManagerStandIn fileManager(true);
  const fs::path folder = skelby::test::testRoot() / "Down loads";
  fs::create_directories(folder);
  // The space and the comma in these names test the escaping.
  const fs::path item = folder / "a,b.pkg";
  std::ofstream(item) << "x";

  Pelkit::showInFinder(item);
  const std::string shown = fileManager.arguments();
  EXPECT_NE(shown.find("org.freedesktop.FileManager1.ShowItems\n"), std::string::npos) << shown;
  // One item, whatever the name holds: a comma would have made two.
  EXPECT_NE(shown.find("\narray:string:file://"), std::string::npos) << shown;
  // No comma may appear anywhere: the comma in the name must arrive as %2C.
  EXPECT_EQ(shown.find(','), std::string::npos) << shown;
  EXPECT_NE(shown.find("a%2Cb.pkg\n"), std::string::npos) << shown;

  // For a missing item, its parent folder is shown instead.
  Pelkit::showInFinder(folder / "gone.pkg");
  const std::string parent = fileManager.arguments();
  EXPECT_EQ(parent.find("gone.pkg"), std::string::npos) << parent;
  EXPECT_NE(parent.find("Down%20loads"), std::string::npos) << parent;
}

}  // namespace
