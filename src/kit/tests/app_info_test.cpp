#include "kit/AppInfo.h"
#include "kit/NativeAccess.h"

#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

namespace {

// The user's locale comes from the "Locale" user default; each test case
// runs in its own process with its own settings, so it is set before the
// locale is first asked for.
void useLocale(const char* identifier) {
  objc::send<void>(Pelkit::native::standardUserDefaults(), "setObject:forKey:", objc::nsString(identifier),
                   objc::nsString("Locale"));
}

TEST(info_user_language, names_a_regional_locale_by_its_language) {
  objc::AutoreleasePool pool;
  useLocale("de_DE");
  struct Case {
    const char* displayLanguage;
    const char* name;
  };
  for (const Case c : {Case{"en", "German"}, Case{"", "Deutsch"}, Case{"fr", "allemand"}}) {
    EXPECT_EQ(Pelkit::infoUserLanguage(c.displayLanguage), c.name) << c.displayLanguage;
  }
}

TEST(info_user_language, keeps_a_locale_without_region_whole) {
  objc::AutoreleasePool pool;
  useLocale("ja");
  EXPECT_EQ(Pelkit::infoUserLanguage("en"), "Japanese");
}

}  // namespace
