/*
 * Tests UserDefaultsSettings against the real standard user defaults, where all engine settings
 * live in one dictionary under a single key. They show that each change rewrites that dictionary
 * while keeping keys the engine does not own. A value that is not a dictionary reads as no
 * settings and is replaced on the next write. A stored boolean stays distinct from a stored
 * number.
 */
#include "update/engine/UserDefaultsSettings.h"

#include "objc/Ref.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Number.h"
#include "objc/ns/Process.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>

using namespace update;

namespace {

// Reads the dictionary straight from user defaults, bypassing the store, so the checks see what
// was really written.
ns::Dictionary stored() { return ns::UserDefaults::standard().dictionaryForKey("YsUpdateEngineV9"); }

}  // namespace

TEST(user_defaults_settings, each_change_rewrites_the_dictionary_and_keeps_what_others_stored) {
  // The pool releases the objects made during the test.
  objc::AutoreleasePool pool;
  const ns::MutableDictionary before = ns::MutableDictionary::make();
  before.setObject(ns::Date::fromNow(0).get(), "somebodyElse");
  before.setObject(ns::String::make("abc").get(), "ignoreUpdateID");
  ns::UserDefaults::standard().setObject(before.get(), "YsUpdateEngineV9");

  UserDefaultsSettings store;
  EngineSettings settings(store, [](const std::string&) {});
  settings.setFrequency(checkForUpdateFrequency::daily);
  settings.setShowPrereleases(true);

  // The two prior entries plus frequency and showPrereleases. Daily is stored as the integer 2,
  // and the foreign date reads back as StoredOther.
  EXPECT_EQ(stored().count(), 4u);
  EXPECT_TRUE(ns::Object(stored().objectForKey("somebodyElse")).isKindOf("NSDate"));
  EXPECT_EQ(ns::Number(stored().objectForKey("frequency")).integerValue(), 2);
  EXPECT_EQ(settings.frequency(), checkForUpdateFrequency::daily);
  EXPECT_TRUE(settings.showPrereleases());
  EXPECT_EQ(settings.ignoreUpdateID(), "abc");
  ASSERT_TRUE(store.value("somebodyElse"));
  EXPECT_TRUE(std::holds_alternative<StoredOther>(*store.value("somebodyElse")));

  // Setting an empty id removes the key rather than storing an empty string, so the count drops
  // from 4 to 3.
  settings.setIgnoreUpdateID("");
  EXPECT_EQ(stored().objectForKey("ignoreUpdateID"), nil);
  EXPECT_EQ(stored().count(), 3u);
}

TEST(user_defaults_settings, something_else_than_a_dictionary_reads_as_no_settings_and_is_replaced) {
  objc::AutoreleasePool pool;
  ns::UserDefaults::standard().setObject(ns::String::make("not a dictionary").get(), "YsUpdateEngineV9");
  UserDefaultsSettings store;
  EXPECT_EQ(store.value("frequency"), std::nullopt);
  // Writing replaces the string with a dictionary holding only the new key.
  store.setValue("updateAvailable", std::string("2024-06-01 00:00:00"));
  EXPECT_EQ(stored().count(), 1u);
  EXPECT_EQ(store.value("updateAvailable"), std::optional<StoredValue>(std::string("2024-06-01 00:00:00")));
}

TEST(user_defaults_settings, a_stored_boolean_reads_as_a_boolean_not_as_a_number) {
  objc::AutoreleasePool pool;
  const ns::MutableDictionary before = ns::MutableDictionary::make();
  before.setObject(ns::Number::withBool(true).get(), "frequency");
  before.setObject(ns::Number::withInteger(1).get(), "showPreleases");
  ns::UserDefaults::standard().setObject(before.get(), "YsUpdateEngineV9");

  UserDefaultsSettings store;
  // The boolean true keeps its Boolean kind even though it holds 1. EngineSettings therefore does
  // not read it as a frequency and falls back to weekly, while the integer 1 stays an Integer.
  EXPECT_EQ(store.value("frequency"), std::optional<StoredValue>(StoredNumber{1, StoredNumber::Kind::Boolean}));
  EXPECT_EQ(store.value("showPreleases"), std::optional<StoredValue>(StoredNumber{1, StoredNumber::Kind::Integer}));
  EngineSettings settings(store, [](const std::string&) {});
  EXPECT_EQ(settings.frequency(), checkForUpdateFrequency::weekly) << "<true/> is no monthly check";
}
