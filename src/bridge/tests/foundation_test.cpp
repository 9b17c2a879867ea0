/*
 * Tests the Foundation bridge in four areas. First, native geometry structures as byte strings and
 * as named structure values. Second, class and singleton getters that init fills and that cache
 * their first lookup. Third, UTF-8 text turned into native strings. Fourth, dictionaries written
 * and read as property lists, from bytes or from file URLs. Failures come back as a 0 handle or an
 * empty result, and the checks read those return values directly.
 */
#include "bridge/Foundation.h"

#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/Resources.h"

#include "HexText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Foundation;
using objc::objectOf;

namespace {

std::string textOf(Handle string) { return objc::toString(objectOf(string)); }

using bridge::test::hex;

}  // namespace

TEST(bridge_foundation_structures, byte_forms_follow_the_native_layouts) {
  NSSize size = NSMakeSize(1, 2);
  // NSSize is width then height as doubles: 1 and 2 in little-endian order, and the same eight
  // bytes per field reversed in the big-endian form.
  EXPECT_EQ(hex(StringValue(size, std::endian::little)), "000000000000f03f" "0000000000000040");
  EXPECT_EQ(hex(StringValue(size, std::endian::big)), "3ff0000000000000" "4000000000000000");
  NSRect rect = NSMakeRect(1, 2, 3, 4);
  EXPECT_EQ(StringValue(rect, std::endian::little).size(), 32u);
  // NSEdgeInsets keeps its four doubles in declaration order, so bytes 8 to 15 hold its second
  // field, 2. These are the same bytes as a size whose width is 2.
  EXPECT_EQ(StringValue(NSEdgeInsets{1, 2, 3, 4}, std::endian::little).substr(8, 8), StringValue(NSMakeSize(2, 0), std::endian::little).substr(0, 8));
  NSRect swapped = rect;
  // Swapping every field and then reading the little-endian bytes as big-endian undoes the swap,
  // so the original rectangle comes back.
  EndianSwap(swapped);
  NSRect back{};
  ASSERT_TRUE(setStringValue(back, StringValue(swapped, std::endian::little), std::endian::big));
  EXPECT_EQ(back, rect);
  NSPoint point = NSMakePoint(5, 6);
  EndianSwap(point);
  EndianSwap(point);
  EXPECT_EQ(point, NSMakePoint(5, 6));
}

TEST(bridge_foundation_structures, travel_as_name_and_little_endian_bytes) {
  // A structure value carries its type name along with its bytes. Reading it back checks both, so
  // a different type or a wrong byte count gives an empty result.
  StructureValue carried = toStructureValue(NSMakeSize(300.5, 200));
  EXPECT_EQ(carried.name, "Foundation.NSSize");
  EXPECT_EQ(fromStructureValue<NSSize>(carried), NSMakeSize(300.5, 200));
  EXPECT_FALSE(fromStructureValue<NSRect>(carried));
  EXPECT_FALSE(fromStructureValue<NSSize>(StructureValue{"Foundation.NSSize", "short"}));
}

TEST(bridge_foundation, init_fills_the_module_properties) {
  objc::AutoreleasePool pool;
  // Before init the class properties read 0, so this check holds only while nothing earlier in the
  // process has called init.
  EXPECT_EQ(NSNumberClass(), 0u);
  init();
  EXPECT_EQ(NSNumberClass(), objc::handleOf(objc::classObject("NSNumber")));
  EXPECT_EQ(NSMutableDictionaryClass(), objc::handleOf(objc::classObject("NSMutableDictionary")));
  EXPECT_NE(NSUserDefaults_standard(), 0u);
  EXPECT_EQ(NSUserDefaults_standard(), NSUserDefaultsStandard());
  EXPECT_EQ(NSUIntegerMax, ~std::uint64_t{0});
}

TEST(bridge_foundation, getters_cache_their_lookup_and_a_missing_class_as_zero) {
  EXPECT_EQ(NSStringClass(), objc::handleOf(objc::classObject("NSString")));
  EXPECT_EQ(NSBooleanClass(), 0u);  // no such class here
  // A class that appears later is never looked up again.
  objc::ClassBuilder late("NSBoolean", "NSObject");
  late.build();
  EXPECT_EQ(NSBooleanClass(), 0u);
  EXPECT_NE(NSFileManagerDefaultManager(), 0u);
  EXPECT_NE(NSProcessInfoCurrent(), 0u);
  // Both spellings of the getter must return the same default notification center.
  EXPECT_EQ(NSNotificationCenterDefaultCenter(), NSNotificationCenter_defaultCenter());
}

TEST(bridge_foundation, text_becomes_a_native_string) {
  objc::AutoreleasePool pool;
  Handle empty = NSString("");
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(textOf(empty), "");
  EXPECT_EQ(textOf(NSString("Größe ≥ 35 mm")), "Größe ≥ 35 mm");
  // Input is cut at the embedded NUL, so only the bytes before it reach the native string.
  EXPECT_EQ(textOf(NSString(std::string_view("ab\0cd", 5))), "ab");
  // Malformed input bytes give a 0 handle instead of a string.
  EXPECT_EQ(NSString("bad \xC3\x28 bytes"), 0u);
}

TEST(bridge_foundation, property_lists_round_trip_through_bytes) {
  objc::AutoreleasePool pool;
  init();
  const auto dictionary = ns::MutableDictionary::make(2);
  dictionary.setObject(objectOf(NSString("v")), objectOf(NSString("k")));
  Handle error = 0;
  // Serializes the dictionary to XML property-list bytes; the result is checked for presence
  // before use.
  auto bytes = NSDictionaryToString(objc::handleOf(dictionary.get()), kNSPropertyListXMLFormat, error);
  ASSERT_TRUE(bytes);
  std::string text(bytes->begin(), bytes->end());
  EXPECT_NE(text.find("<key>k</key>"), std::string::npos);

  Handle plist = NSDictionaryFromString(text, Mutability::Immutable, kNSPropertyListXMLFormat, error);
  ASSERT_NE(plist, 0u);
  EXPECT_TRUE(ns::Dictionary(objectOf(plist)).isEqual(dictionary.get()));
  // Reading as Immutable gives a dictionary that is not a mutable one able to take
  // setObject:forKey:.
  EXPECT_FALSE(objc::respondsTo(objectOf(plist), "setObject:forKey:") &&
               objc::isKindOf(objectOf(plist), "NSMutableDictionary"));

  // With mutable containers and leaves, adding a key raises nothing through the guard, and the
  // count goes from 1 to 2.
  Handle mutablePlist = NSDictionaryFromString(text, Mutability::MutableContainersAndLeaves, kNSPropertyListXMLFormat, error);
  ASSERT_NE(mutablePlist, 0u);
  EXPECT_NO_THROW(objc::guarded([&] {
    ns::MutableDictionary(objectOf(mutablePlist)).setObject(objectOf(NSString("w")), objectOf(NSString("k2")));
  }));
  EXPECT_EQ(ns::Dictionary(objectOf(mutablePlist)).count(), 2UL);
}

TEST(bridge_foundation, reading_a_property_list_reports_failures) {
  objc::AutoreleasePool pool;
  // A non-zero sentinel shows whether the call writes the error handle; for empty input it does
  // not.
  Handle error = 12345;
  EXPECT_EQ(NSDictionaryFromString("", Mutability::MutableContainersAndLeaves, kNSPropertyListXMLFormat, error), 0u);
  EXPECT_EQ(error, 12345u);  // untouched
  error = 0;
  // An unfinished document read with format 100 also returns 0.
  EXPECT_EQ(NSDictionaryFromString("<plist><dict><key>a</key>", Mutability::Immutable, 100, error), 0u);
}

TEST(bridge_foundation, dictionaries_are_read_from_urls) {
  objc::AutoreleasePool pool;
  init();
  std::string path = ::testing::TempDir() + "/bridge-dictionary.plist";
  const auto dictionary = ns::MutableDictionary::make(1);
  dictionary.setObject(objectOf(NSString("1")), objectOf(NSString("width")));
  ASSERT_TRUE(ns::PropertyList::write(dictionary, path));
  const auto url = ns::URL::fileURL(path, false);
  Handle error = 0;
  // Reads the written file back through the NSDictionary class handle and a file URL; the value
  // comes back as a native string.
  Handle read = NSDictionary_withURL(NSDictionaryClass(), objc::handleOf(url.get()), error);
  ASSERT_NE(read, 0u);
  EXPECT_EQ(textOf(objc::handleOf(ns::Dictionary(objectOf(read)).objectForKey("width"))), "1");
  const auto missing = ns::URL::fileURL(path + ".missing", false);
  // The other spelling of the same call returns 0 for a file that does not exist.
  EXPECT_EQ(NSDictionaryWithURL(NSDictionaryClass(), objc::handleOf(missing.get()), error), 0u);
}
