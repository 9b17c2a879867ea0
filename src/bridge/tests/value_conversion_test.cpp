#include "bridge/ValueConversion.h"

#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using bridge::Value;

id number(const char* factory, auto value) { return objc::send(objc::classObject("NSNumber"), factory, value); }

TEST(value_conversion, numbers_keep_their_kind) {
  EXPECT_TRUE(bridge::CorvaneValue(nil).isNil());
  EXPECT_EQ(bridge::CorvaneValue(number("numberWithBool:", static_cast<signed char>(1))), Value{true});
  EXPECT_EQ(bridge::CorvaneValue(number("numberWithChar:", static_cast<char>(-1))), Value{std::int32_t{-1}});
  EXPECT_EQ(bridge::CorvaneValue(number("numberWithInt:", 42)), Value{std::int32_t{42}});
  EXPECT_EQ(bridge::CorvaneValue(number("numberWithLongLong:", 1LL << 40)), Value{std::int64_t{1LL << 40}});
  EXPECT_EQ(bridge::CorvaneValue(number("numberWithDouble:", 2.5)), Value{2.5});
  const Value big = bridge::CorvaneValue(number("numberWithUnsignedLongLong:", ~0ULL));
  EXPECT_TRUE(big.is<std::uint64_t>() && big.as<std::uint64_t>() == ~0ULL);
}

TEST(value_conversion, unsigned_and_short_numbers_keep_their_kind) {
  const Value shortValue = bridge::CorvaneValue(number("numberWithShort:", static_cast<short>(-2)));
  EXPECT_EQ(shortValue, Value{std::int32_t{-2}});
  const Value unsignedInt = bridge::CorvaneValue(number("numberWithUnsignedInt:", 4000000000U));
  EXPECT_EQ(unsignedInt.toText(), "4000000000");
  const Value floatValue = bridge::CorvaneValue(number("numberWithFloat:", 1.5F));
  EXPECT_TRUE(floatValue.is<float>() || floatValue.is<double>());
  EXPECT_EQ(floatValue.toText(), "1.5");
}

// An element that does not convert keeps its place as Nil; an array of
// records keeps only its records.
TEST(value_conversion, arrays_keep_places_and_records) {
  objc::AutoreleasePool pool;
  id unsupported = objc::send(objc::send(objc::classObject("NSObject"), "alloc"), "init");
  id array = objc::send(objc::classObject("NSMutableArray"), "array");
  objc::send<void>(array, "addObject:", number("numberWithInt:", 1));
  objc::send<void>(array, "addObject:", unsupported);
  objc::send<void>(array, "addObject:", number("numberWithInt:", 2));
  objc::send<void>(unsupported, "release");
  const Value withHole{bridge::Array{Value{std::int32_t{1}}, Value{}, Value{std::int32_t{2}}}};
  EXPECT_EQ(bridge::CorvaneValue(array), withHole);

  id record = objc::send(objc::classObject("NSDictionary"), "dictionaryWithObject:forKey:", objc::nsString("v"),
                         objc::nsString("k"));
  id records = objc::send(objc::classObject("NSMutableArray"), "array");
  objc::send<void>(records, "addObject:", record);
  objc::send<void>(records, "addObject:", number("numberWithInt:", 3));
  objc::send<void>(records, "addObject:", objc::send(objc::classObject("NSDictionary"), "dictionary"));
  objc::send<void>(records, "addObject:", record);
  const Value oneRecord{bridge::Dictionary{{"k", Value{"v"}}}};
  EXPECT_EQ(bridge::CorvaneValue(records), (Value{bridge::Array{oneRecord, Value{}, oneRecord}}));

  id nested = objc::send(objc::classObject("NSDictionary"), "dictionaryWithObject:forKey:", records,
                         objc::nsString("list"));
  EXPECT_EQ(bridge::CorvaneValue(nested),
            (Value{bridge::Dictionary{{"list", Value{bridge::Array{oneRecord, Value{}, oneRecord}}}}}));
}

TEST(value_conversion, the_first_moment_of_1970_shows_in_local_time) {
  setenv("TZ", "America/New_York", 1);
  tzset();
  id date = objc::send(objc::classObject("NSDate"), "dateWithTimeIntervalSince1970:", 0.0);
  const Value value = bridge::CorvaneValue(date);
  ASSERT_TRUE(value.is<bridge::DateValue>());
  EXPECT_DOUBLE_EQ(value.as<bridge::DateValue>().secondsSince1970, 0);
  EXPECT_EQ(value.toText(), "1969-12-31 19:00:00");
}

TEST(value_conversion, texts_and_urls) {
  EXPECT_EQ(bridge::CorvaneValue(objc::nsString("h\xc3\xa9llo")), Value{"h\xc3\xa9llo"});
  id fileURL = objc::send(objc::classObject("NSURL"), "fileURLWithPath:", objc::nsString("/tmp/a b.txt"));
  EXPECT_EQ(bridge::CorvaneValue(fileURL), Value{bridge::FileValue{"/tmp/a b.txt"}});
  id webURL = objc::send(objc::classObject("NSURL"), "URLWithString:", objc::nsString("https://example.com/x"));
  EXPECT_EQ(bridge::CorvaneValue(webURL), Value{"https://example.com/x"});
}

TEST(value_conversion, collections_skip_empty_entries) {
  id null = objc::send(objc::classObject("NSNull"), "null");
  id empty = objc::send(objc::classObject("NSDictionary"), "dictionary");
  id dictionary = objc::send(objc::classObject("NSMutableDictionary"), "dictionary");
  objc::send<void>(dictionary, "setObject:forKey:", number("numberWithInt:", 1), objc::nsString("a"));
  objc::send<void>(dictionary, "setObject:forKey:", null, objc::nsString("b"));
  objc::send<void>(dictionary, "setObject:forKey:", empty, objc::nsString("c"));
  const Value expectedDictionary{bridge::Dictionary{{"a", Value{std::int32_t{1}}}}};
  EXPECT_EQ(bridge::CorvaneValue(dictionary), expectedDictionary);
  EXPECT_TRUE(bridge::CorvaneValue(empty).isNil());

  id array = objc::send(objc::classObject("NSMutableArray"), "array");
  objc::send<void>(array, "addObject:", number("numberWithInt:", 1));
  objc::send<void>(array, "addObject:", null);
  objc::send<void>(array, "addObject:", number("numberWithInt:", 2));
  const Value expectedArray{bridge::Array{Value{std::int32_t{1}}, Value{std::int32_t{2}}}};
  EXPECT_EQ(bridge::CorvaneValue(array), expectedArray);
  EXPECT_TRUE(bridge::CorvaneValue(objc::send(objc::classObject("NSArray"), "array")).isNil());

  const char bytes[] = {1, 2, 3};
  id data = objc::send(objc::classObject("NSData"), "dataWithBytes:length:", static_cast<const void*>(bytes), 3UL);
  const Value expectedBytes{bridge::Bytes{1, 2, 3}};
  EXPECT_EQ(bridge::CorvaneValue(data), expectedBytes);
}

// A summer date shows the summer offset, not the one that held in January 1970.
TEST(value_conversion, dates_show_in_their_own_local_offset) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  const double julyNoonGMT = 1625140800;  // 2021-07-01 12:00:00 GMT
  id date = objc::send(objc::classObject("NSDate"), "dateWithTimeIntervalSince1970:", julyNoonGMT);
  const Value value = bridge::CorvaneValue(date);
  ASSERT_TRUE(value.is<bridge::DateValue>());
  EXPECT_DOUBLE_EQ(value.as<bridge::DateValue>().secondsSince1970, julyNoonGMT);
  EXPECT_EQ(value.toText(), "2021-07-01 14:00:00");
}

TEST(value_conversion, colours_both_ways) {
  id colour = objc::send(objc::classObject("NSColor"), "colorWithCalibratedRed:green:blue:alpha:", 1.0, 0.5, 0.0, 0.5);
  EXPECT_EQ(bridge::corvaneColorFromNSColor(colour), crv::Color::rgb(255, 127, 0, 127));
  double red = 0, green = 0, blue = 0, alpha = 0;
  objc::send<void>(bridge::NSColor(crv::Color::rgb(255, 0, 51, 0)), "getRed:green:blue:alpha:", &red, &green, &blue, &alpha);
  EXPECT_DOUBLE_EQ(alpha, 1.0);
  EXPECT_DOUBLE_EQ(blue, 0.2);
  objc::send<void>(bridge::NSColor(crv::kClear), "getRed:green:blue:alpha:", &red, &green, &blue, &alpha);
  EXPECT_DOUBLE_EQ(alpha, 0.0);
}

TEST(value_conversion, constants_and_attributed_strings) {
  EXPECT_EQ(bridge::constantPointer("NSLocaleIdentifier", "NoSuchKit"), nullptr);
  EXPECT_NE(bridge::constantPointer("NSLocaleIdentifier", "Foundation"), nullptr);
  EXPECT_DOUBLE_EQ(bridge::CGFloatConstant("SkelbyNoSuchConstant"), 0);
  EXPECT_EQ(bridge::NSAttributedString("text", nil, nil, nil), nil);
}

}  // namespace
