#include "AlertDriver.h"

#include "IsolatedSettings.h"
#include "kit/AppInfo.h"
#include "kit/HardReset.h"

#include "corvane/Application.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

id defaults() { return objc::send(objc::classObject("NSUserDefaults"), "standardUserDefaults"); }

void setString(const char* key, const char* value) {
  objc::send<void, id, id>(defaults(), "setObject:forKey:", objc::nsString(value), objc::nsString(key));
}

std::string stringFor(const char* key) {
  return objc::toString(objc::send<id, id>(defaults(), "stringForKey:", objc::nsString(key)));
}

std::filesystem::path defaultsFolder() { return skelby::test::testRoot() / "home" / "GNUstep" / "Defaults"; }

std::string storedText() {
  std::string all;
  for (const auto& entry : std::filesystem::directory_iterator(defaultsFolder())) {
    std::ifstream stream(entry.path());
    std::ostringstream text;
    text << stream.rdbuf();
    all += entry.path().filename().string() + ":" + text.str();
  }
  return all;
}

// A settings store with the application's own settings and another domain.
void fillSettings() {
  objc::AutoreleasePool pool;
  setString("fakeNotch.color", "red");
  setString("showPrefsOnLaunch", "1");
  id other = objc::send<id, id, id>(objc::classObject("NSDictionary"), "dictionaryWithObject:forKey:",
                                    objc::nsString("kept"), objc::nsString("otherKey"));
  objc::send<void, id, id>(defaults(), "setPersistentDomain:forName:", other, objc::nsString("com.example.other"));
  objc::send<signed char>(defaults(), "synchronize");
  ASSERT_NE(storedText().find("fakeNotch.color"), std::string::npos);
}

TEST(hard_reset, keys_that_ask_for_it) {
  EXPECT_TRUE(Pelkit::hardResetRequested({false, false, true, true}));
  EXPECT_TRUE(Pelkit::hardResetRequested({true, true, true, true}));
  EXPECT_FALSE(Pelkit::hardResetRequested({false, false, false, true}));
  EXPECT_FALSE(Pelkit::hardResetRequested({false, false, true, false}));
}

// The reset removes the application's settings through the user defaults
// themselves (no external tool), on disk too, and leaves other domains alone.
TEST(hard_reset, deletes_exactly_the_application_domain) {
  fillSettings();
  ASSERT_TRUE(Pelkit::deleteApplicationDefaults(Pelkit::infoBundleIdentifier()));

  objc::AutoreleasePool pool;
  EXPECT_EQ(stringFor("fakeNotch.color"), "");
  EXPECT_EQ(stringFor("showPrefsOnLaunch"), "");
  const std::string stored = storedText();
  EXPECT_EQ(stored.find("fakeNotch.color"), std::string::npos) << stored;
  EXPECT_NE(stored.find("otherKey"), std::string::npos) << stored;
  id other = objc::send<id, id>(defaults(), "persistentDomainForName:", objc::nsString("com.example.other"));
  EXPECT_NE(other, nil);
}

TEST(hard_reset, reset_button_deletes_and_cancel_keeps) {
  crv::Application application;
  application.start();
  fillSettings();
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

}  // namespace
