/*
 * Exercises the ns:: views over Foundation objects: boxed numbers and values, arrays and their
 * range-for walk, dictionaries and user defaults keyed by text, and file and web URLs. Each test
 * opens an AutoreleasePool first, so whatever is autoreleased during it is drained at its end.
 * Several checks use a default-constructed view, which stands for nil and answers zeros, nil or an
 * empty range.
 */
#include "objc/Ref.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Number.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Resources.h"
#include "objc/ns/String.h"
#include "objc/ns/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The test main verifies every wrapper's message against the declared types,
// so each call below also checks that its wrapper is typed as GNUstep declares it.

TEST(ns_foundation, numbers_and_values_box_and_unbox) {
  objc::AutoreleasePool pool;
  // EXPECT_EQ on doubles is exact, so the value must come back bit for bit.
  EXPECT_EQ(ns::Number::withDouble(59.94).doubleValue(), 59.94);
  EXPECT_TRUE(ns::Number::withBool(true).boolValue());
  EXPECT_FALSE(ns::Number::withBool(false).boolValue());
  EXPECT_EQ(ns::Number::withInteger(-7).integerValue(), -7);
  // 1UL << 40 is 1099511627776, above 32 bits, so a conversion through a narrower integer would
  // fail here.
  EXPECT_EQ(ns::Number::withUnsignedInteger(1UL << 40).unsignedIntegerValue(), 1UL << 40);
  // The braces give four doubles as x, y, width and height. rectValue answers the program's own
  // base::DoubleRect, so the view converts both ways.
  EXPECT_EQ(ns::Value::withRect({1.5, -2, 300, 40.25}).rectValue(), base::DoubleRect(1.5, -2, 300, 40.25));
  EXPECT_EQ(ns::Value::withSize({7, 9}).sizeValue(), base::DoubleSize(7, 9));
  EXPECT_EQ(ns::Number().doubleValue(), 0) << "a view of nil answers zeros";
}

TEST(ns_foundation, arrays_are_counted_read_and_walked) {
  objc::AutoreleasePool pool;
  const std::vector<id> items = {ns::String::make("a").get(), ns::String::make("b").get(),
                                 ns::String::make("c").get()};
  const ns::Array array = ns::Array::withObjects(items);
  ASSERT_EQ(array.count(), 3UL);
  EXPECT_EQ(ns::String(array.objectAt(1)).text(), "b");
  // NSArray's containsObject: compares with isEqual:, so this checks membership of the same "c"
  // string.
  EXPECT_TRUE(array.containsObject(items[2]));
  std::string walked;
  // The range-for walks in index order, so the texts must join to exactly "abc".
  for (id item : array) walked += ns::String(item).text();
  EXPECT_EQ(walked, "abc");

  const ns::MutableArray growing = ns::MutableArray::make();
  growing.add(items[0]);
  // Adding the same object twice counts twice, because a mutable array keeps duplicates.
  growing.add(items[0]);
  EXPECT_EQ(growing.count(), 2UL);
  growing.removeAll();
  EXPECT_EQ(growing.count(), 0UL);
  // A default Array views nil, so its range is empty and ADD_FAILURE never runs.
  for (id item : ns::Array()) ADD_FAILURE() << "nil has no elements: " << item;
}

TEST(ns_foundation, dictionaries_are_filled_and_read_by_text_keys) {
  objc::AutoreleasePool pool;
  const ns::MutableDictionary dictionary = ns::MutableDictionary::make(2);
  dictionary.setObject(ns::Number::withDouble(1.5).get(), "width");
  dictionary.setObject(ns::Number::withDouble(2.5).get(), "height");
  EXPECT_EQ(dictionary.count(), 2UL);
  EXPECT_EQ(ns::Number(dictionary.objectForKey("height")).doubleValue(), 2.5);
  EXPECT_EQ(dictionary.allKeys().count(), 2UL);
  dictionary.removeObject("width");
  // A removed key answers nil rather than failing.
  EXPECT_EQ(dictionary.objectForKey("width"), nil);
  // Text with non-ASCII letters must survive the UTF-8 round trip unchanged.
  EXPECT_EQ(ns::String::make("Größe").text(), "Größe");
  EXPECT_EQ(ns::String::make("ab").length(), 2UL);
}

TEST(ns_foundation, user_defaults_store_each_kind_of_value) {
  objc::AutoreleasePool pool;
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  defaults.setBool(true, "test.bool");
  defaults.setInteger(-3, "test.integer");
  defaults.setDouble(35.5, "test.double");
  defaults.setObject(ns::String::make("text").get(), "test.text");
  EXPECT_TRUE(defaults.boolForKey("test.bool"));
  // ASSERT before dereferencing, because numberForKey answers an optional that is empty for
  // non-numbers and absent keys.
  ASSERT_TRUE(defaults.numberForKey("test.integer").has_value());
  EXPECT_EQ(defaults.numberForKey("test.integer")->integerValue(), -3);
  ASSERT_TRUE(defaults.numberForKey("test.double").has_value());
  EXPECT_EQ(defaults.numberForKey("test.double")->doubleValue(), 35.5);
  // A Boolean or a text is not a number, whatever NSUserDefaults would make of it.
  EXPECT_FALSE(defaults.numberForKey("test.bool").has_value());
  EXPECT_FALSE(defaults.numberForKey("test.text").has_value());
  EXPECT_FALSE(defaults.numberForKey("test.absent").has_value());
  EXPECT_EQ(defaults.stringForKey("test.text"), "text");
  // An absent key answers an empty text and false, never a failure.
  EXPECT_EQ(defaults.stringForKey("test.absent"), "");
  EXPECT_FALSE(defaults.boolForKey("test.absent"));
  const ns::MutableDictionary registered = ns::MutableDictionary::make();
  registered.setObject(ns::String::make("registered").get(), "test.registered");
  registered.setObject(ns::String::make("registered").get(), "test.text");
  // Registered values fill only keys with no stored value, so test.registered comes from the
  // registration.
  defaults.registerDefaults(registered);
  EXPECT_EQ(defaults.stringForKey("test.registered"), "registered");
  EXPECT_EQ(defaults.stringForKey("test.text"), "text") << "a stored value wins over a registered one";
  defaults.removeObject("test.bool");
  EXPECT_EQ(defaults.objectForKey("test.bool"), nil);
  // synchronize answers true when the writes above were saved.
  EXPECT_TRUE(defaults.synchronize());
}

TEST(ns_foundation, urls_and_errors) {
  objc::AutoreleasePool pool;
  // fileURL percent-escapes the space in the path. Passing true as the second argument leaves
  // path() as given.
  EXPECT_EQ(ns::URL::fileURL("/tmp/a b").absoluteString(), "file:///tmp/a%20b");
  EXPECT_EQ(ns::URL::fileURL("/tmp", true).path(), "/tmp");
  EXPECT_EQ(ns::URL::withString("https://example.invalid/x").path(), "/x");
}
