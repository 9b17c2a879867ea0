#include "AlertDriver.h"

#include "HeldKeys.h"
#include "IsolatedSettings.h"
#include "RunLoopUntil.h"
#include "kit/AppInfo.h"
#include "kit/HardReset.h"

#include "corvane/ApplicationObject.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Process.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>


namespace {

ns::UserDefaults defaults() { return ns::UserDefaults::standard(); }

void setString(const char* key, const char* value) { defaults().setObject(objc::nsString(value), key); }

std::string stringFor(const char* key) { return defaults().stringForKey(key); }

constexpr const char* kOtherDomain = "com.example.kit-test.other-application";

std::string processName() { return ns::ProcessInfo::current().processName(); }

// A domain with settings in it (a deleted domain may stay as an empty one).
bool hasPersistentDomain(const std::string& name) {
  objc::AutoreleasePool pool;
  return defaults().persistentDomain(name).count() > 0;
}

// A settings store with the application's own settings and another
// application's domain.
struct SettingsWithAnotherDomain {
  SettingsWithAnotherDomain() {
    objc::AutoreleasePool pool;
    setString("fakeNotch.color", "red");
    setString("showPrefsOnLaunch", "1");
    const auto other = ns::Dictionary::withObject(objc::nsString("kept"), objc::nsString("otherKey"));
    defaults().setPersistentDomain(other.get(), kOtherDomain);
    defaults().synchronize();
  }
};

TEST(hard_reset, keys_that_ask_for_it) {
  EXPECT_TRUE(Pelkit::hardResetRequested({false, false, true, true}));
  EXPECT_TRUE(Pelkit::hardResetRequested({true, true, true, true}));
  EXPECT_FALSE(Pelkit::hardResetRequested({false, false, false, true}));
  EXPECT_FALSE(Pelkit::hardResetRequested({false, false, true, false}));
}

// The reset removes the application's settings through the user defaults
// themselves (no external tool), on disk too, and leaves other domains alone.
TEST(hard_reset, deletes_exactly_the_application_domain) {
  SettingsWithAnotherDomain settings;
  ASSERT_TRUE(hasPersistentDomain(processName()));
  ASSERT_TRUE(Pelkit::deleteApplicationDefaults(Pelkit::infoBundleIdentifier()));

  EXPECT_EQ(stringFor("fakeNotch.color"), "");
  EXPECT_EQ(stringFor("showPrefsOnLaunch"), "");
  EXPECT_FALSE(hasPersistentDomain(processName()));
  EXPECT_TRUE(hasPersistentDomain(kOtherDomain));
  // What was written through is gone for a fresh reader of the store too: a
  // reader of its own (with no search list: it is asked for the domains), as
  // another program's would be. Replacing the process's shared reader
  // (resetStandard) made GNUstep refuse to install a later case's main menu
  // (NSRangeException in setMainMenu:).
  objc::AutoreleasePool pool;
  const objc::Ref fresh = objc::Ref::adopt(objc::allocInit("NSUserDefaults"));
  const ns::UserDefaults reader(fresh.get());
  reader.synchronize();  // GNUstep's new reader reads the store at its first synchronize
  EXPECT_EQ(reader.persistentDomain(processName()).count(), 0u);
  EXPECT_GT(reader.persistentDomain(kOtherDomain).count(), 0u);
}

TEST(hard_reset, reset_button_deletes_and_cancel_keeps) {
  crv::Application application;
  application.start();
  SettingsWithAnotherDomain settings;
  {
    kit_test::AlertDriver driver({"Cancel"});
    EXPECT_FALSE(Pelkit::offerHardReset());
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(stringFor("fakeNotch.color"), "red");
    ASSERT_EQ(driver.log().texts.size(), 1u);
    EXPECT_NE(driver.log().texts[0].find("Are you sure you want to reset " + Pelkit::infoLocalizedAppName() +
                                         "'s preferences?"),
              std::string::npos)
        << driver.log().texts[0];
  }
  {
    kit_test::AlertDriver driver({"Reset"});
    EXPECT_TRUE(Pelkit::offerHardReset());
    EXPECT_EQ(stringFor("fakeNotch.color"), "");
  }
}

// Command is Ctrl and Option is Alt on this desktop: Ctrl+Alt held at launch
// offers the reset; any other chord offers nothing.
TEST(hard_reset, offered_at_launch_only_with_ctrl_and_alt_held) {
  crv::Application application;
  application.start();
  const struct {
    const char* keys;
    bool offered;
  } cases[] = {
      {"ctrl+alt", true},
      {"alt", false},
      {"ctrl", false},
      {"super+alt", false},  // Super is Control here, not Command
  };
  for (const auto& c : cases) {
    SettingsWithAnotherDomain settings;
    kit_test::AlertDriver driver({"Reset"});
    {
      skelby::test::HeldKeys keys(c.keys);
      Pelkit::checkForHardReset();
    }
    if (!c.offered) skelby::test::runLoopFor(std::chrono::milliseconds(200));
    EXPECT_EQ(driver.alertsSeen(), c.offered ? 1u : 0u) << c.keys;
    EXPECT_EQ(stringFor("fakeNotch.color"), c.offered ? "" : "red") << c.keys;
    EXPECT_TRUE(hasPersistentDomain(kOtherDomain)) << c.keys;
  }
}

}  // namespace
