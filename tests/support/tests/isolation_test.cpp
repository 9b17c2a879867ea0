#include "IsolatedSettings.h"

#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
