/*
 * Implements the array wrappers by viewing each stored handle as a Foundation array (arrayOf,
 * mutableArrayOf) and running every native call inside objc::guarded. Element reads return text,
 * program values or new wrappers, and native copies go to wrapOwned so that the wrapper holds the
 * only reference. The mutable class asks its cancel handler before each change and only then
 * touches the native array. Both file readers share arrayFromFile and differ only in the reader
 * passed in.
 */
#include "bridge/NSArray.h"

#include "base/Text.h"

#include "bridge/Foundation.h"
#include "corvane/Exceptions.h"
#include "bridge/ValueConversion.h"
#include "macos/MissingFoundation.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"

namespace bridge {
namespace {

using objc::handleOf;
using objc::objectOf;

// The array in a property-list file, read by `read` (the immutable or the
// mutable class's reader).
template <typename Read>
id arrayFromFile(const FileItem& file, const char* operation, std::string& error, Read read) {
  // A missing file raises before any native call is made, so `error` is left untouched.
  if (!file) throw crv::NilObjectException(std::string(operation) + ": no file");
  id url = objectOf(Foundation::NSURL_withPath(*file));
  // The reader's result is taken with get(), not release(), and is then wrapped through handleOf
  // rather than wrapOwned, unlike the copies below.
  id array = objc::guarded([&] { return read(url).get(); });
  // `error` is written only on failure; a successful read leaves whatever the caller had put
  // there.
  if (array == nil) error = "\"" + file->string() + "\" could not be read as a property-list array.";
  return array;
}

ns::Array arrayOf(id array) { return ns::Array(array); }
ns::MutableArray mutableArrayOf(id array) { return ns::MutableArray(array); }

}  // namespace

std::uint64_t NSArray::count() const {
  return objc::guarded([&] { return arrayOf(native()).count(); });
}

std::string NSArray::stringAtIndex(long index) const {
  return objc::guarded([&] {
    // A negative index is converted unchanged, so -1 reaches the native array as the largest
    // NSUInteger.
    const ns::Object element(arrayOf(native()).objectAt(static_cast<ns::NSUInteger>(index)));
    // Only a native string has text; anything else must not be asked for it.
    if (!element || !element.isKindOf("NSString")) return std::string();
    return objc::toString(element.get());
  });
}

NativeValue NSArray::objectAtIndex(long index) const {
  id element = objc::guarded([&] { return arrayOf(native()).objectAt(static_cast<ns::NSUInteger>(index)); });
  if (element == nil) return {};
  const ns::Object object(element);
  if (object.isKindOf("NSDictionary")) {
    return std::shared_ptr<OSObject>(std::make_shared<NSDictionary>(handleOf(element)));
  }
  if (object.isKindOf("NSArray")) return std::shared_ptr<OSObject>(std::make_shared<NSArray>(handleOf(element)));
  // Runs only on the conversion path, after both container tests have failed.
  macos::installMissingFoundation();
  return bridge::CorvaneValue(element);
}

std::shared_ptr<NSMutableArray> NSArray::mutableCopy() const {
  // release() hands the native copy's reference out so that wrapOwned adopts it; a nil copy gives
  // a null pointer.
  return wrapOwned<NSMutableArray>(objc::guarded([&] { return arrayOf(native()).mutableCopy().release(); }));
}

std::uint64_t NSArray::indexOfObject(objc::Handle object) const {
  // GNUstep's not-found value is the largest signed integer; the program
  // knows the native one, with all bits set.
  constexpr unsigned long kGNUstepNotFound = 0x7FFFFFFFFFFFFFFFUL;
  auto index = objc::guarded([&] { return arrayOf(native()).indexOfObject(objectOf(object)); });
  // Every other answer is returned as it came.
  return index == kGNUstepNotFound ? Foundation::NSUIntegerMax : index;
}

long NSArray::indexOfString(std::string_view text) const {
  // A linear scan over stringAtIndex, so elements that are not strings compare as empty text; the
  // count is read once, before the loop.
  std::uint64_t total = count();
  for (std::uint64_t index = 0; index < total; ++index) {
    if (base::equals(stringAtIndex(static_cast<long>(index)), text, base::CaseSensitivity::Insensitive)) return static_cast<long>(index);
  }
  return -1;
}

std::shared_ptr<NSArray> NSArray::createWithFile(const FileItem& file, std::string& error) {
  id array = arrayFromFile(file, "NSArray.createWithFile", error, &ns::Array::withContentsOfURL);
  return array != nil ? std::make_shared<NSArray>(handleOf(array)) : nullptr;
}

// Unlike the base class, mutable containers found here come back as mutable wrappers; a nil
// element gives handle 0 and so a null value.
NativeValue NSMutableArray::objectAtIndex(long index) const {
  return NSMutableDictionary::toCorvaneValue(
      handleOf(objc::guarded([&] { return arrayOf(native()).objectAt(static_cast<ns::NSUInteger>(index)); })));
}

void NSMutableArray::removeObjectAtIndex(std::uint64_t index) {
  // The handler sees the change before the native array does; a true answer returns without
  // touching the array.
  if (cancelRemove && cancelRemove(index)) return;
  objc::guarded([&] { mutableArrayOf(native()).removeObjectAt(index); });
}

void NSMutableArray::addObject(objc::Handle object) {
  if (cancelAdd && cancelAdd(object)) return;
  objc::guarded([&] { mutableArrayOf(native()).add(objectOf(object)); });
}

void NSMutableArray::replaceObjectAtIndex(std::uint64_t index, objc::Handle object) {
  if (cancelReplace && cancelReplace(index, object)) return;
  objc::guarded([&] { mutableArrayOf(native()).replaceObjectAt(index, objectOf(object)); });
}

std::shared_ptr<NSArray> NSMutableArray::copy() const {
  return wrapOwned<NSArray>(objc::guarded([&] { return arrayOf(native()).copy().release(); }));
}

std::shared_ptr<NSMutableArray> NSMutableArray::createWithCapacity(std::uint64_t capacity) {
  id array = objc::guarded([&] { return ns::MutableArray::make(capacity).get(); });
  return std::make_shared<NSMutableArray>(handleOf(array));
}

std::shared_ptr<NSMutableArray> NSMutableArray::createWithFile(const FileItem& file, std::string& error) {
  id array = arrayFromFile(file, "NSMutableArray.createWithFile", error, &ns::MutableArray::withContentsOfURL);
  return array != nil ? std::make_shared<NSMutableArray>(handleOf(array)) : nullptr;
}

}  // namespace bridge
