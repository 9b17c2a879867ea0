#include "bridge/NSArray.h"

#include "base/Text.h"

#include "bridge/Foundation.h"
#include "corvane/Exceptions.h"
#include "bridge/ValueConversion.h"
#include "macos/MissingFoundation.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"

namespace bridge {
namespace {

using objc::handleOf;
using objc::objectOf;
using objc::send;

id arrayFromFile(const FileItem& file, id arrayClass, const char* operation, std::string& error) {
  if (!file) throw crv::NilObjectException(std::string(operation) + ": no file");
  id url = objectOf(Foundation::NSURL_withPath(*file));
  id array = objc::guarded([&] { return send<id, id>(arrayClass, "arrayWithContentsOfURL:", url); });
  if (array == nil) error = "\"" + file->string() + "\" could not be read as a property-list array.";
  return array;
}

id mutableArrayClass() {
  return objectOf(Foundation::NSMutableArrayClass() != 0 ? Foundation::NSMutableArrayClass()
                                                       : handleOf(objc::classObject("NSMutableArray")));
}

}  // namespace

std::uint64_t NSArray::count() const {
  return objc::guarded([&] { return send<unsigned long>(native(), "count"); });
}

std::string NSArray::stringAtIndex(long index) const {
  return objc::guarded([&] {
    id element = send<id, unsigned long>(native(), "objectAtIndex:", static_cast<unsigned long>(index));
    // Only a native string has text; anything else must not be asked for it.
    if (element == nil || send<BOOL, id>(element, "isKindOfClass:", objectOf(Foundation::NSStringClass())) == NO) {
      return std::string();
    }
    return objc::toString(element);
  });
}

NativeValue NSArray::objectAtIndex(long index) const {
  id element = objc::guarded(
      [&] { return send<id, unsigned long>(native(), "objectAtIndex:", static_cast<unsigned long>(index)); });
  if (element == nil) return {};
  auto isKind = [&](objc::Handle cls) { return send<BOOL, id>(element, "isKindOfClass:", objectOf(cls)) != NO; };
  if (isKind(Foundation::NSDictionaryClass())) {
    return std::shared_ptr<OSObject>(std::make_shared<NSDictionary>(handleOf(element)));
  }
  if (isKind(Foundation::NSArrayClass())) return std::shared_ptr<OSObject>(std::make_shared<NSArray>(handleOf(element)));
  macos::installMissingFoundation();
  return bridge::CorvaneValue(element);
}

std::shared_ptr<NSMutableArray> NSArray::mutableCopy() const {
  return wrapOwned<NSMutableArray>(objc::guarded([&] { return send(native(), "mutableCopy"); }));
}

std::uint64_t NSArray::indexOfObject(objc::Handle object) const {
  // GNUstep's not-found value is the largest signed integer; the program
  // knows the native one, with all bits set.
  constexpr unsigned long kGNUstepNotFound = 0x7FFFFFFFFFFFFFFFUL;
  auto index = objc::guarded([&] { return send<unsigned long, id>(native(), "indexOfObject:", objectOf(object)); });
  return index == kGNUstepNotFound ? Foundation::NSUIntegerMax : index;
}

long NSArray::indexOfString(std::string_view text) const {
  std::uint64_t total = count();
  for (std::uint64_t index = 0; index < total; ++index) {
    if (base::equals(stringAtIndex(static_cast<long>(index)), text, base::CaseSensitivity::Insensitive)) return static_cast<long>(index);
  }
  return -1;
}

std::shared_ptr<NSArray> NSArray::createWithFile(const FileItem& file, std::string& error) {
  id array = arrayFromFile(file, objectOf(Foundation::NSArrayClass()), "NSArray.createWithFile", error);
  return array != nil ? std::make_shared<NSArray>(handleOf(array)) : nullptr;
}

NativeValue NSMutableArray::objectAtIndex(long index) const {
  return NSMutableDictionary::toCorvaneValue(handleOf(objc::guarded(
      [&] { return send<id, unsigned long>(native(), "objectAtIndex:", static_cast<unsigned long>(index)); })));
}

void NSMutableArray::removeObjectAtIndex(std::uint64_t index) {
  if (cancelRemove && cancelRemove(index)) return;
  objc::guarded([&] { send<void, unsigned long>(native(), "removeObjectAtIndex:", index); });
}

void NSMutableArray::addObject(objc::Handle object) {
  if (cancelAdd && cancelAdd(object)) return;
  objc::guarded([&] { send<void, id>(native(), "addObject:", objectOf(object)); });
}

void NSMutableArray::replaceObjectAtIndex(std::uint64_t index, objc::Handle object) {
  if (cancelReplace && cancelReplace(index, object)) return;
  objc::guarded(
      [&] { send<void, unsigned long, id>(native(), "replaceObjectAtIndex:withObject:", index, objectOf(object)); });
}

std::shared_ptr<NSArray> NSMutableArray::copy() const {
  return wrapOwned<NSArray>(objc::guarded([&] { return send(native(), "copy"); }));
}

std::shared_ptr<NSMutableArray> NSMutableArray::createWithCapacity(std::uint64_t capacity) {
  id array = objc::guarded([&] { return send<id, unsigned long>(mutableArrayClass(), "arrayWithCapacity:", capacity); });
  return std::make_shared<NSMutableArray>(handleOf(array));
}

std::shared_ptr<NSMutableArray> NSMutableArray::createWithFile(const FileItem& file, std::string& error) {
  id array = arrayFromFile(file, mutableArrayClass(), "NSMutableArray.createWithFile", error);
  return array != nil ? std::make_shared<NSMutableArray>(handleOf(array)) : nullptr;
}

}  // namespace bridge
