/*
 * Tests for the bridge wrappers around Foundation objects. They cover how OSObject retains what it
 * holds, how dictionary and array reads turn stored objects into Values or wrappers, and how
 * cancel handlers veto changes. They also compare shallow copies with deep clones, and check
 * property list files written and read, including how failed saves are reported. Every test opens
 * an autorelease pool first. sampleDictionary gives several tests the same three-key starting
 * point. RecordedFailures supplies the failure callbacks a save takes.
 */
#include "bridge/Foundation.h"
#include "bridge/NSArray.h"
#include "bridge/NSDictionary.h"

#include "IsolatedSettings.h"
#include "corvane/Exceptions.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Data.h"
#include "objc/ns/Number.h"
#include "objc/ns/Process.h"
#include "objc/ns/PropertyList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace bridge;
using objc::handleOf;

namespace {

// Returns the bare id instead of a Ref, so it can go straight into handleOf; every caller puts it
// into a container in the same statement.
id number(long value) { return ns::Number::withInteger(value).get(); }

// Holds three keys: count 3, name "notch", and a mutable nested dictionary with width 200. Later
// tests count on exactly three keys and on the nested one being mutable. Foundation::init runs
// first so the wrappers can be built.
std::shared_ptr<NSMutableDictionary> sampleDictionary() {
  Foundation::init();
  auto dictionary = NSMutableDictionary::createWithCapacity(4);
  dictionary->setValue("count", handleOf(number(3)));
  dictionary->setValue("name", handleOf(objc::nsString("notch")));
  auto nested = NSMutableDictionary::createWithCapacity(1);
  nested->setValue("width", handleOf(number(200)));
  // The nested dictionary goes in by its handle, so the outer dictionary refers to that same
  // object; the copy test depends on this sharing.
  dictionary->setValue("nested", nested->Handle());
  return dictionary;
}

// Records what a save hands to the program's file services.
struct RecordedFailures {
  // Every path the save asked to have revealed, in order.
  std::vector<std::filesystem::path> revealed;
  // The explainer lambda builds text from the error number and the file name. The reveal lambda
  // captures this, so the RecordedFailures must outlive every save given this handling.
  SaveFailureHandling handling() {
    return {[](const crv::IOException& failure, const std::filesystem::path& file) {
              return "explained " + std::to_string(failure.errorNumber()) + " for " + file.filename().string();
            },
            [this](const std::filesystem::path& item) { revealed.push_back(item); }};
  }
};

// Reads the Objective-C retain count through an ns::Object view of the handle.
unsigned long retainCountOf(objc::Handle object) {
  return ns::Object(objc::objectOf(object)).retainCount();
}

}  // namespace

TEST(bridge_os_object, assigning_the_held_object_again_keeps_it_alive) {
  objc::AutoreleasePool pool;
  // adopt takes over allocInit's own reference, so the count starts at 1 and becomes 2 once the
  // wrapper is built.
  objc::Ref object = objc::Ref::adopt(objc::allocInit("NSObject"));
  OSObject wrapper(object.handle());
  EXPECT_EQ(retainCountOf(object.handle()), 2UL);
  id raw = object.get();
  object.reset();  // the wrapper now holds the only reference
  EXPECT_EQ(retainCountOf(handleOf(raw)), 1UL);
  // Giving the wrapper the object it already holds must keep the count at 1. If the old object
  // were released before the new one is retained, this last reference would free it.
  wrapper.setHandle(handleOf(raw));
  EXPECT_EQ(wrapper.Handle(), handleOf(raw));
  EXPECT_EQ(retainCountOf(handleOf(raw)), 1UL);
  wrapper.setHandle(0);
  EXPECT_EQ(wrapper.Handle(), 0u);
  // A wrapper made from handle 0 holds nil.
  OSObject empty(0);
  EXPECT_EQ(empty.native(), nil);
}

TEST(bridge_dictionary, values_convert_by_their_kind) {
  objc::AutoreleasePool pool;
  auto dictionary = sampleDictionary();
  // copy() of the mutable nested dictionary gives an immutable one, so its read below yields only
  // an NSDictionary wrapper.
  const objc::Ref immutableCopy = ns::Dictionary(objc::objectOf(dictionary->objectForKey("nested"))).copy();
  dictionary->setValue("immutable", immutableCopy.handle());
  dictionary->setValue("list", handleOf(ns::Array::withObjects({number(1)}).get()));
  objc::Ref plain = objc::Ref::adopt(objc::allocInit("NSObject"));
  dictionary->setValue("object", plain.handle());
  dictionary->setValue("date", handleOf(ns::Date::since1970(86400.0).get()));
  dictionary->setValue("data", handleOf(ns::Data::withBytes("\1\2\3").get()));

  // Numbers and strings come back as Values, containers as typed wrappers, and an unknown NSObject
  // as a plain wrapper on the same handle. Dates and data also come back as Values.
  EXPECT_EQ(dictionary->value("count").value().toText(), "3");
  EXPECT_EQ(dictionary->value("name").value(), bridge::Value("notch"));
  EXPECT_NE(dictionary->value("nested").wrapper<NSMutableDictionary>(), nullptr);
  auto immutable = dictionary->value("immutable");
  EXPECT_NE(immutable.wrapper<NSDictionary>(), nullptr);
  EXPECT_EQ(immutable.wrapper<NSMutableDictionary>(), nullptr);
  EXPECT_NE(dictionary->value("list").wrapper<NSArray>(), nullptr);
  EXPECT_EQ(dictionary->value("list").wrapper<NSMutableArray>(), nullptr);
  auto object = dictionary->value("object").wrapper();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Handle(), plain.handle());
  EXPECT_EQ(dictionary->value("date").value(), bridge::Value(bridge::DateValue{86400}));
  EXPECT_EQ(dictionary->value("data").value(), bridge::Value(bridge::Bytes{1, 2, 3}));

  // A missing key reads as a null Value and a 0 handle, and is not reported as present.
  EXPECT_TRUE(dictionary->value("absent").isNull());
  EXPECT_FALSE(dictionary->hasKey("absent"));
  EXPECT_EQ(dictionary->objectForKey("absent"), 0u);
  // The three sample keys plus immutable, list, object, date and data give 8.
  EXPECT_EQ(dictionary->count(), 8);
  EXPECT_EQ(dictionary->allKeys()->count(), 8u);
}

TEST(bridge_dictionary, cancel_handlers_veto_changes) {
  objc::AutoreleasePool pool;
  auto dictionary = sampleDictionary();
  std::vector<std::string> removed;
  dictionary->cancelRemove = [&](const std::string& key) {
    removed.push_back(key);
    return true;
  };
  dictionary->cancelValueSet = [](const std::string&, objc::Handle) { return true; };
  // removeAll reports to cancelRemove with an empty key, which is why removed holds "" before
  // "count". Both handlers return true, so nothing changes: three keys remain and count still
  // reads "3".
  dictionary->removeAll();
  dictionary->remove("count");
  dictionary->setValue("count", handleOf(number(9)));
  EXPECT_EQ(removed, (std::vector<std::string>{"", "count"}));
  EXPECT_EQ(dictionary->count(), 3);
  EXPECT_EQ(dictionary->value("count").value().toText(), "3");

  int merges = 0;
  // Returning false lets the merge go ahead; the handler runs once per mergeIn.
  dictionary->cancelMergeIn = [&](const std::shared_ptr<NSDictionary>&) {
    ++merges;
    return false;
  };
  dictionary->mergeIn(NSMutableDictionary::createWithCapacity(1));
  EXPECT_EQ(merges, 1);
  // A null dictionary to merge throws instead of being ignored.
  EXPECT_THROW(dictionary->mergeIn(nullptr), crv::NilObjectException);
}

TEST(bridge_dictionary, copies_share_nested_containers_and_clones_do_not) {
  objc::AutoreleasePool pool;
  auto dictionary = sampleDictionary();
  // mutableCopy is shallow: the nested dictionary is shared, so the width set through the copy
  // reads back as 1 in the original.
  auto shallow = dictionary->mutableCopy();
  shallow->value("nested").wrapper<NSMutableDictionary>()->setValue("width", handleOf(number(1)));
  EXPECT_EQ(dictionary->value("nested").wrapper<NSDictionary>()->value("width").value().toText(), "1");
  EXPECT_EQ(dictionary->copy()->count(), 3);
  EXPECT_EQ(retainCountOf(shallow->Handle()), 1UL);  // the wrapper holds the only reference

  std::string error;
  // clone copies deeply. Setting width 77 in the clone's nested dictionary leaves the original's
  // width at 1.
  auto deep = dictionary->clone(error);
  ASSERT_NE(deep, nullptr) << error;
  auto nestedCopy = deep->value("nested").wrapper<NSMutableDictionary>();
  ASSERT_NE(nestedCopy, nullptr);
  nestedCopy->setValue("width", handleOf(number(77)));
  EXPECT_EQ(dictionary->value("nested").wrapper<NSDictionary>()->value("width").value().toText(), "1");

  objc::Ref plain = objc::Ref::adopt(objc::allocInit("NSObject"));
  dictionary->setValue("object", plain.handle());
  // Once the dictionary holds a plain NSObject, clone gives nullptr.
  EXPECT_EQ(dictionary->clone(error), nullptr);
}

TEST(bridge_dictionary, files_round_trip_and_missing_files_are_reported) {
  objc::AutoreleasePool pool;
  auto file = skelby::test::testRoot() / "settings.plist";
  std::string error;
  RecordedFailures failures;
  // Writes the sample as an XML property list into the test root. A successful save asks to reveal
  // nothing.
  ASSERT_TRUE(sampleDictionary()->writeToFile(file, Foundation::kNSPropertyListXMLFormat, error, failures.handling()))
      << error;
  EXPECT_TRUE(failures.revealed.empty());
  auto read = NSDictionary::createWithFile(file, error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_EQ(read->value("name").value(), bridge::Value("notch"));
  // The mutable file reader takes no error text, and its wrapper is the only owner of what it
  // reads (count 1).
  auto mutableRead = NSMutableDictionary::createWithFile(file);
  ASSERT_NE(mutableRead, nullptr);
  EXPECT_EQ(retainCountOf(mutableRead->Handle()), 1UL);

  error.clear();
  // A missing file gives nullptr with an error text; a missing path (nullopt) throws instead.
  EXPECT_EQ(NSDictionary::createWithFile(file.parent_path() / "missing.plist", error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(NSMutableDictionary::createWithFile(file.parent_path() / "missing.plist"), nullptr);
  EXPECT_THROW(NSDictionary::createWithFile(std::nullopt, error), crv::NilObjectException);
}

TEST(bridge_array, searches_by_text_and_object) {
  objc::AutoreleasePool pool;
  Foundation::init();
  auto array = NSMutableArray::createWithCapacity(3);
  // -1 means not found, even on an empty array.
  EXPECT_EQ(array->indexOfString("a"), -1);
  for (const char* text : {"Alpha", "beta", "BETA"}) array->addObject(handleOf(objc::nsString(text)));
  EXPECT_EQ(array->count(), 3u);
  // The match ignores case and returns the first hit: "BETA" finds "beta" at 1, not "BETA" at 2,
  // and "alpha" finds "Alpha" at 0.
  EXPECT_EQ(array->indexOfString("BETA"), 1);
  EXPECT_EQ(array->indexOfString("alpha"), 0);
  EXPECT_EQ(array->indexOfString("gamma"), -1);
  EXPECT_EQ(array->stringAtIndex(2), "BETA");
  objc::Ref stranger = objc::Ref::adopt(objc::allocInit("NSObject"));
  // indexOfObject reports an absent object as NSUIntegerMax, not -1 as indexOfString does.
  EXPECT_EQ(array->indexOfObject(stranger.handle()), Foundation::NSUIntegerMax);
}

TEST(bridge_array, immutable_and_mutable_readers_convert_differently) {
  objc::AutoreleasePool pool;
  Foundation::init();
  auto array = NSMutableArray::createWithCapacity(2);
  array->addObject(NSMutableDictionary::createWithCapacity(1)->Handle());
  objc::Ref plain = objc::Ref::adopt(objc::allocInit("NSObject"));
  array->addObject(plain.handle());
  // An immutable reader over the same array converts differently from the mutable one. It gives
  // element 0 only as an NSDictionary and element 1 (a plain NSObject) as null. The mutable array
  // gives NSMutableDictionary and a plain wrapper.
  NSArray reader(array->Handle());
  EXPECT_NE(reader.objectAtIndex(0).wrapper<NSDictionary>(), nullptr);
  EXPECT_EQ(reader.objectAtIndex(0).wrapper<NSMutableDictionary>(), nullptr);
  EXPECT_NE(array->objectAtIndex(0).wrapper<NSMutableDictionary>(), nullptr);
  EXPECT_TRUE(reader.objectAtIndex(1).isNull());
  EXPECT_NE(array->objectAtIndex(1).wrapper(), nullptr);
  EXPECT_EQ(array->copy()->count(), 2u);
  EXPECT_EQ(array->mutableCopy()->count(), 2u);
}

TEST(bridge_array, cancel_handlers_veto_changes) {
  objc::AutoreleasePool pool;
  Foundation::init();
  auto array = NSMutableArray::createWithCapacity(1);
  array->addObject(handleOf(objc::nsString("kept")));
  // Each handler returns true, so the remove, add and replace below are all vetoed and "kept"
  // stays alone.
  array->cancelRemove = [](std::uint64_t) { return true; };
  array->cancelAdd = [](objc::Handle) { return true; };
  array->cancelReplace = [](std::uint64_t, objc::Handle) { return true; };
  array->removeObjectAtIndex(0);
  array->addObject(handleOf(objc::nsString("added")));
  array->replaceObjectAtIndex(0, handleOf(objc::nsString("replaced")));
  EXPECT_EQ(array->count(), 1u);
  EXPECT_EQ(array->stringAtIndex(0), "kept");
  // Clearing a handler with nullptr removes its veto, so the next replace goes through.
  array->cancelReplace = nullptr;
  array->replaceObjectAtIndex(0, handleOf(objc::nsString("replaced")));
  EXPECT_EQ(array->stringAtIndex(0), "replaced");
}

TEST(bridge_array, reads_property_list_files) {
  objc::AutoreleasePool pool;
  Foundation::init();
  auto file = skelby::test::testRoot() / "list.plist";
  // The file is written with ns::PropertyList directly, so the reader is tested on a file the
  // dictionary writer did not make.
  ASSERT_TRUE(ns::PropertyList::write(ns::Array::withStrings({"one"}), file.string()));
  std::string error;
  auto read = NSArray::createWithFile(file, error);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->stringAtIndex(0), "one");
  auto mutableRead = NSMutableArray::createWithFile(file, error);
  ASSERT_NE(mutableRead, nullptr);
  // The mutable reader's array takes additions: one read element plus "two" gives 2.
  mutableRead->addObject(handleOf(objc::nsString("two")));
  EXPECT_EQ(mutableRead->count(), 2u);
  EXPECT_EQ(NSArray::createWithFile(file.parent_path() / "missing.plist", error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(bridge_array, elements_that_are_no_strings_read_as_empty_text) {
  objc::AutoreleasePool pool;
  Foundation::init();
  auto array = NSMutableArray::createWithCapacity(3);
  array->addObject(handleOf(number(7)));
  objc::Ref plain = objc::Ref::adopt(objc::allocInit("NSObject"));
  array->addObject(plain.handle());
  array->addObject(handleOf(objc::nsString("seven")));
  // stringAtIndex gives "" for a number or a plain object. indexOfString matches only string
  // elements, so "7" does not find the number 7, while "SEVEN" finds "seven" at 2.
  EXPECT_EQ(array->stringAtIndex(0), "");
  EXPECT_EQ(array->stringAtIndex(1), "");
  EXPECT_EQ(array->indexOfString("SEVEN"), 2);
  EXPECT_EQ(array->indexOfString("7"), -1);
}

TEST(bridge_dictionary, numbers_keep_their_type) {
  objc::AutoreleasePool pool;
  Foundation::init();
  // Each NSNumber factory must come back as the Value type matching it. For example,
  // withInt(-70000) gives int32_t and withUnsignedLongLong(1ULL << 63) gives uint64_t.
  struct Case {
    const char* key;
    id number;
    bridge::Value expected;
  } cases[] = {
      {"bool", ns::Number::withBool(true).get(), bridge::Value(true)},
      {"int", ns::Number::withInt(-70000).get(), bridge::Value(std::int32_t{-70000})},
      {"long long", ns::Number::withLongLong(-(1LL << 40)).get(), bridge::Value(std::int64_t{-(1LL << 40)})},
      {"unsigned long long", ns::Number::withUnsignedLongLong(1ULL << 63).get(), bridge::Value(std::uint64_t{1ULL << 63})},
      {"float", ns::Number::withFloat(1.5F).get(), bridge::Value(1.5F)},
      {"double", ns::Number::withDouble(2.25).get(), bridge::Value(2.25)},
  };
  auto dictionary = NSMutableDictionary::createWithCapacity(8);
  for (const Case& c : cases) dictionary->setValue(c.key, handleOf(c.number));
  for (const Case& c : cases) {
    EXPECT_EQ(dictionary->value(c.key).value(), c.expected) << c.key;
  }
}

TEST(bridge_dictionary, failed_writes_report_why_and_leave_the_file_alone) {
  objc::AutoreleasePool pool;
  auto dictionary = sampleDictionary();
  auto folder = skelby::test::testRoot();
  std::string error;
  RecordedFailures failures;
  // A target inside a missing folder fails with an error, and the folder is not created.
  EXPECT_FALSE(dictionary->writeToFile(folder / "no-such-folder" / "settings.plist",
                                       Foundation::kNSPropertyListXMLFormat, error, failures.handling()));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));

  auto file = folder / "kept.plist";
  ASSERT_TRUE(dictionary->writeToFile(file, Foundation::kNSPropertyListXMLFormat, error, failures.handling())) << error;
  // The size of the good file, to show that a later failed write leaves it untouched.
  auto before = std::filesystem::file_size(file);
  objc::Ref plain = objc::Ref::adopt(objc::allocInit("NSObject"));
  dictionary->setValue("object", plain.handle());
  error.clear();
  // A plain NSObject cannot be written: the save fails, the error names NSObject, and the old file
  // keeps its size. Nothing is revealed, since no temporary file is offered.
  EXPECT_FALSE(dictionary->writeToFile(file, Foundation::kNSPropertyListXMLFormat, error, failures.handling()));
  EXPECT_NE(error.find("NSObject"), std::string::npos) << error;
  EXPECT_EQ(std::filesystem::file_size(file), before);
  EXPECT_TRUE(failures.revealed.empty());
  // A missing path throws instead of returning false.
  EXPECT_THROW(dictionary->writeToFile(std::nullopt, Foundation::kNSPropertyListXMLFormat, error, failures.handling()),
               crv::NilObjectException);
}

// A file cannot be renamed over a folder: the new content stays in its
// temporary file, which the program's file services are asked to reveal.
TEST(bridge_dictionary, a_failed_replacement_reveals_the_written_temporary_file) {
  objc::AutoreleasePool pool;
  auto occupied = skelby::test::testRoot() / "occupied.plist";
  // A folder with content already sits at the target path, so the final rename onto it fails.
  std::filesystem::create_directories(occupied / "inside");
  std::string error;
  RecordedFailures failures;
  EXPECT_FALSE(sampleDictionary()->writeToFile(occupied, Foundation::kNSPropertyListXMLFormat, error,
                                               failures.handling()));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(occupied / "inside"));
  // Exactly one reveal: a file of the target's name in another folder, which holds the full new
  // content.
  ASSERT_EQ(failures.revealed.size(), 1U);
  EXPECT_EQ(failures.revealed[0].filename(), "occupied.plist");
  EXPECT_NE(failures.revealed[0].parent_path(), occupied.parent_path());
  auto read = NSDictionary::createWithFile(failures.revealed[0], error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_EQ(read->value("name").value(), bridge::Value("notch"));
}
