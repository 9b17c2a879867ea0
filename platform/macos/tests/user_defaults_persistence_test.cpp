// A changed setting is on disk after one pass of the run loop, and at once
// when the program ends, not at GNUstep's periodic save.
#include "macos/UserDefaultsPersistence.h"

#include "IsolatedSettings.h"
#include "RunLoop.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr const char* kKey = "fakeNotch.screenIndex";

id standardDefaults() { return objc::send(objc::classObject("NSUserDefaults"), "standardUserDefaults"); }

// The stored value as another process would read it: from the file itself.
std::optional<long> storedOnDisk(const char* key) {
  objc::AutoreleasePool pool;
  const std::string process =
      objc::toString(objc::send(objc::send(objc::classObject("NSProcessInfo"), "processInfo"), "processName"));
  const auto file = skelby::test::testRoot() / "home" / "GNUstep" / "Defaults" / (process + ".plist");
  id settings = objc::send<id, id>(objc::classObject("NSDictionary"), "dictionaryWithContentsOfFile:",
                                   objc::nsString(file.string()));
  id value = objc::send<id, id>(settings, "objectForKey:", objc::nsString(key));
  if (value == nil) return std::nullopt;
  return objc::send<long>(value, "integerValue");
}

void setStored(const char* key, long value) {
  objc::AutoreleasePool pool;
  objc::send<void, long, id>(standardDefaults(), "setInteger:forKey:", value, objc::nsString(key));
}

TEST(macos_user_defaults, each_change_is_on_disk_after_one_pass_of_the_run_loop) {
  macos::writeUserDefaultsPromptly();
  setStored(kKey, 1);
  EXPECT_TRUE(skelby::test::runLoopUntil([] { return storedOnDisk(kKey) == 1; }));
  setStored(kKey, 2);
  setStored(kKey, 0);
  EXPECT_TRUE(skelby::test::runLoopUntil([] { return storedOnDisk(kKey) == 0; }));
  {
    objc::AutoreleasePool pool;
    objc::send<void, id>(standardDefaults(), "removeObjectForKey:", objc::nsString(kKey));
  }
  EXPECT_TRUE(skelby::test::runLoopUntil([] { return !storedOnDisk(kKey); }));
}

TEST(macos_user_defaults, what_is_left_is_written_at_once_when_the_program_ends) {
  setStored(kKey, 1);
  EXPECT_FALSE(storedOnDisk(kKey)) << "GNUstep by itself keeps the change in memory";
  EXPECT_TRUE(macos::writeUserDefaultsNow());
  EXPECT_EQ(storedOnDisk(kKey), 1);
}

}  // namespace
