#include "BuildPaths.h"
#include "IsolatedSettings.h"
#include "ShellCommand.h"

#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace objc;

// Settings written by a test land in its own folder, never in the user's.
TEST(test_isolation, user_defaults_land_in_the_private_folder) {
  AutoreleasePool pool;
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  defaults.setObject(nsString("yes"), "isolationProbe");
  defaults.synchronize();

  const auto folder = skelby::test::testRoot() / "home" / "GNUstep" / "Defaults";
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    found = found || entry.path().extension() == ".plist";
  }
  EXPECT_TRUE(found) << "no settings file in " << folder;
  EXPECT_EQ(std::filesystem::path(std::getenv("HOME")), skelby::test::testRoot() / "home");
}

// Under a temporary folder too long for GNUstep's sockets a test program
// stops at once and says why, instead of each test waiting out its deadline
// for GNUstep's servers; one just short enough runs. (The probe is any test
// program.)
TEST(test_isolation, a_temporary_folder_too_long_for_sockets_is_refused_with_the_reason) {
  struct Case {
    std::size_t length;
    bool runs;
  };
  const std::filesystem::path base = skelby::test::testRoot() / "t";
  if (base.string().size() > 48) GTEST_SKIP() << "the test's own folder is longer than the cases: " << base;
  for (const Case& c : {Case{48, true}, Case{49, false}}) {
    std::filesystem::path folder = base;
    folder += std::string(c.length - folder.string().size(), 'x');
    std::filesystem::create_directories(folder);
    const auto ran = skelby::test::runShellCommand("TMPDIR='" + folder.string() + "' " +
                                                   skelby::build::cleanupProbe + " --gtest_list_tests 2>&1");
    EXPECT_EQ(ran.status == 0, c.runs) << c.length << ": " << ran.output;
    if (!c.runs) {
      EXPECT_NE(ran.output.find("is 49 characters long; GNUstep's sockets need it at most 48"), std::string::npos)
          << ran.output;
      EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a test folder was made in " << folder;
    }
  }
}
