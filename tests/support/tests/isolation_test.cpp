#include "IsolatedSettings.h"

#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace objc;

// Settings written by a test land in its own folder, never in the user's.
TEST(test_isolation, user_defaults_land_in_the_private_folder) {
  AutoreleasePool pool;
  id defaults = send(classObject("NSUserDefaults"), "standardUserDefaults");
  send<void, id, id>(defaults, "setObject:forKey:", nsString("yes"), nsString("isolationProbe"));
  send<signed char>(defaults, "synchronize");

  const auto folder = skelby::test::testRoot() / "home" / "GNUstep" / "Defaults";
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    found = found || entry.path().extension() == ".plist";
  }
  EXPECT_TRUE(found) << "no settings file in " << folder;
  EXPECT_EQ(std::filesystem::path(std::getenv("HOME")), skelby::test::testRoot() / "home");
}
