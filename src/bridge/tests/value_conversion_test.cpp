/*
 * Tests CorvaneValue, which turns native objects into bridge Values, along with colour conversion
 * both ways, constant lookup and attributed strings. Numbers keep their kind: bool stays bool,
 * char, short and int become int32, long long becomes int64, and unsigned long long becomes
 * uint64. Arrays and dictionaries convert element by element. Null entries are dropped, an element
 * that does not convert keeps its place as Nil, and an empty collection becomes Nil itself. Dates
 * become DateValue and show in local time under the TZ variable, file URLs become FileValue, and
 * other URLs become text.
 */
#include "bridge/ValueConversion.h"

#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/Data.h"
#include "objc/ns/Number.h"
#include "objc/ns/Process.h"
#include "objc/ns/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using bridge::Value;

TEST(value_conversion, numbers_keep_their_kind) {
  EXPECT_TRUE(bridge::CorvaneValue(nil).isNil());
  EXPECT_EQ(bridge::CorvaneValue(ns::Number::withBool(true).get()), Value{true});
  EXPECT_EQ(bridge::CorvaneValue(ns::Number::withChar(-1).get()), Value{std::int32_t{-1}});
  EXPECT_EQ(bridge::CorvaneValue(ns::Number::withInt(42).get()), Value{std::int32_t{42}});
  EXPECT_EQ(bridge::CorvaneValue(ns::Number::withLongLong(1LL << 40).get()), Value{std::int64_t{1LL << 40}});
  EXPECT_EQ(bridge::CorvaneValue(ns::Number::withDouble(2.5).get()), Value{2.5});
  // The all-ones unsigned value stays uint64 rather than wrapping to -1.
  const Value big = bridge::CorvaneValue(ns::Number::withUnsignedLongLong(~0ULL).get());
  EXPECT_TRUE(big.is<std::uint64_t>() && big.as<std::uint64_t>() == ~0ULL);
}

TEST(value_conversion, unsigned_and_short_numbers_keep_their_kind) {
  const Value shortValue = bridge::CorvaneValue(ns::Number::withShort(-2).get());
  EXPECT_EQ(shortValue, Value{std::int32_t{-2}});
  const Value unsignedInt = bridge::CorvaneValue(ns::Number::withUnsignedInt(4000000000U).get());
  // 4000000000 does not fit int32, and it still shows unsigned.
  EXPECT_EQ(unsignedInt.toText(), "4000000000");
  const Value floatValue = bridge::CorvaneValue(ns::Number::withFloat(1.5F).get());
  // Either floating kind is accepted, as both show 1.5.
  EXPECT_TRUE(floatValue.is<float>() || floatValue.is<double>());
  EXPECT_EQ(floatValue.toText(), "1.5");
}

// An element that does not convert keeps its place as Nil; an array of
// records keeps only its records.
TEST(value_conversion, arrays_keep_places_and_records) {
  objc::AutoreleasePool pool;
  // adopt takes over the +1 retain from allocInit, so the Ref's release balances it.
  const objc::Ref unsupported = objc::Ref::adopt(objc::allocInit("NSObject"));
  const auto array = ns::MutableArray::make();
  array.add(ns::Number::withInt(1).get());
  array.add(unsupported.get());
  array.add(ns::Number::withInt(2).get());
  // The plain NSObject does not convert and keeps its place as Nil between the two numbers.
  const Value withHole{bridge::Array{Value{std::int32_t{1}}, Value{}, Value{std::int32_t{2}}}};
  EXPECT_EQ(bridge::CorvaneValue(array.get()), withHole);

  const auto record = ns::Dictionary::withObject(objc::nsString("v"), objc::nsString("k"));
  const auto records = ns::MutableArray::make();
  records.add(record.get());
  records.add(ns::Number::withInt(3).get());
  records.add(ns::Dictionary::empty().get());
  records.add(record.get());
  const Value oneRecord{bridge::Dictionary{{"k", Value{"v"}}}};
  // Four elements come out as three: the two records convert, with one Nil between them standing
  // for the number and the empty dictionary.
  EXPECT_EQ(bridge::CorvaneValue(records.get()), (Value{bridge::Array{oneRecord, Value{}, oneRecord}}));

  const auto nested = ns::Dictionary::withObject(records.get(), objc::nsString("list"));
  // The same rule applies to an array nested as a dictionary value.
  EXPECT_EQ(bridge::CorvaneValue(nested.get()),
            (Value{bridge::Dictionary{{"list", Value{bridge::Array{oneRecord, Value{}, oneRecord}}}}}));
}

TEST(value_conversion, the_first_moment_of_1970_shows_in_local_time) {
  setenv("TZ", "America/New_York", 1);
  // tzset makes the new TZ take effect, so 0 seconds shows five hours behind GMT while the stored
  // seconds stay 0.
  tzset();
  const Value value = bridge::CorvaneValue(ns::Date::since1970(0.0).get());
  ASSERT_TRUE(value.is<bridge::DateValue>());
  EXPECT_DOUBLE_EQ(value.as<bridge::DateValue>().secondsSince1970, 0);
  EXPECT_EQ(value.toText(), "1969-12-31 19:00:00");
}

TEST(value_conversion, texts_and_urls) {
  EXPECT_EQ(bridge::CorvaneValue(objc::nsString("h\xc3\xa9llo")), Value{"h\xc3\xa9llo"});
  const auto fileURL = ns::URL::fileURL("/tmp/a b.txt");
  // The file URL becomes its plain path, with the space not percent-escaped.
  EXPECT_EQ(bridge::CorvaneValue(fileURL.get()), Value{bridge::FileValue{"/tmp/a b.txt"}});
  const auto webURL = ns::URL::withString("https://example.com/x");
  EXPECT_EQ(bridge::CorvaneValue(webURL.get()), Value{"https://example.com/x"});
}

TEST(value_conversion, collections_skip_empty_entries) {
  const id null = ns::Null::shared().get();
  const id empty = ns::Dictionary::empty().get();
  const auto dictionary = ns::MutableDictionary::make();
  dictionary.setObject(ns::Number::withInt(1).get(), "a");
  dictionary.setObject(null, "b");
  dictionary.setObject(empty, "c");
  const Value expectedDictionary{bridge::Dictionary{{"a", Value{std::int32_t{1}}}}};
  // The NSNull and empty-dictionary values are dropped, leaving only key a.
  EXPECT_EQ(bridge::CorvaneValue(dictionary.get()), expectedDictionary);
  EXPECT_TRUE(bridge::CorvaneValue(empty).isNil());

  const auto array = ns::MutableArray::make();
  array.add(ns::Number::withInt(1).get());
  array.add(null);
  array.add(ns::Number::withInt(2).get());
  const Value expectedArray{bridge::Array{Value{std::int32_t{1}}, Value{std::int32_t{2}}}};
  // Here NSNull is dropped, unlike an unconvertible object, which keeps its place as Nil.
  EXPECT_EQ(bridge::CorvaneValue(array.get()), expectedArray);
  EXPECT_TRUE(bridge::CorvaneValue(ns::Array::empty().get()).isNil());

  const char bytes[] = {1, 2, 3};
  const auto data = ns::Data::withBytes(std::string_view(bytes, 3));
  const Value expectedBytes{bridge::Bytes{1, 2, 3}};
  EXPECT_EQ(bridge::CorvaneValue(data.get()), expectedBytes);
}

// A summer date shows the summer offset, not the one that held in January 1970.
TEST(value_conversion, dates_show_in_their_own_local_offset) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  const double julyNoonGMT = 1625140800;  // 2021-07-01 12:00:00 GMT
  const Value value = bridge::CorvaneValue(ns::Date::since1970(julyNoonGMT).get());
  ASSERT_TRUE(value.is<bridge::DateValue>());
  EXPECT_DOUBLE_EQ(value.as<bridge::DateValue>().secondsSince1970, julyNoonGMT);
  // July in this zone is two hours ahead of GMT, so 12:00 shows as 14:00.
  EXPECT_EQ(value.toText(), "2021-07-01 14:00:00");
}

TEST(value_conversion, colours_both_ways) {
  const auto colour = ns::Color::calibratedRGB({1.0, 0.5, 0.0, 0.5});
  // Components in 0 to 1 become 0 to 255, and the fourth counts transparency: 0.5 gives 127, the
  // same as the half green.
  EXPECT_EQ(bridge::corvaneColorFromNSColor(colour.get()), crv::Color::rgb(255, 127, 0, 127));
  // A fourth component of 0 comes back as alpha 1.0, and 51/255 gives blue 0.2.
  const ns::RGBA opaque = ns::Color(bridge::NSColor(crv::Color::rgb(255, 0, 51, 0))).components();
  EXPECT_DOUBLE_EQ(opaque.alpha, 1.0);
  EXPECT_DOUBLE_EQ(opaque.blue, 0.2);
  EXPECT_DOUBLE_EQ(ns::Color(bridge::NSColor(crv::kClear)).components().alpha, 0.0);
}

TEST(value_conversion, constants_and_attributed_strings) {
  // A library name that cannot be found gives a null pointer rather than a failure.
  EXPECT_EQ(bridge::constantPointer("NSLocaleIdentifier", "NoSuchKit"), nullptr);
  EXPECT_NE(bridge::constantPointer("NSLocaleIdentifier", "Foundation"), nullptr);
  EXPECT_DOUBLE_EQ(bridge::CGFloatConstant("SkelbyNoSuchConstant"), 0);
  // With nil for all three other arguments, no attributed string is made.
  EXPECT_EQ(bridge::NSAttributedString("text", nil, nil, nil), nil);
}

}  // namespace
