#include "bridge/NSDictionary.h"

#include "bridge/FileReplacement.h"
#include "bridge/Foundation.h"
#include "bridge/NSArray.h"
#include "bridge/ValueConversion.h"
#include "corvane/Exceptions.h"
#include "macos/MissingFoundation.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"

#include <cerrno>
#include <fstream>

namespace bridge {
namespace {

using objc::handleOf;
using objc::objectOf;
using objc::send;

id nativeKey(std::string_view key) { return objectOf(Foundation::NSString(key)); }

std::string localizedDescription(objc::Handle error) {
  return objc::toString(send(objectOf(error), "localizedDescription"));
}

id fileURL(const FileItem& file, const char* operation) {
  if (!file) throw crv::NilObjectException(std::string(operation) + ": no file");
  return objectOf(Foundation::NSURL_withPath(*file));
}

bool isKindOf(id object, objc::Handle cls) {
  return cls != 0 && send<BOOL, id>(object, "isKindOfClass:", objectOf(cls)) != NO;
}

// Writes every byte to `file`; raises crv::IOException when it cannot.
void writeBytes(const std::filesystem::path& file, const bridge::Bytes& bytes) {
  errno = 0;
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  if (stream) stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (stream) stream.close();
  if (!stream) throw crv::IOException("", errno != 0 ? errno : EIO);
}

}  // namespace

std::shared_ptr<NSArray> NSDictionary::allKeys() const {
  return std::make_shared<NSArray>(handleOf(objc::guarded([&] { return send(native(), "allKeys"); })));
}

NativeValue NSDictionary::value(std::string_view key) const {
  return NSMutableDictionary::toCorvaneValue(objectForKey(key));
}

bool NSDictionary::hasKey(std::string_view key) const { return objectForKey(key) != 0; }

objc::Handle NSDictionary::objectForKey(std::string_view key) const {
  return handleOf(objc::guarded([&] { return send<id, id>(native(), "valueForKey:", nativeKey(key)); }));
}

long NSDictionary::count() const {
  return objc::guarded([&] { return send<long>(native(), "count"); });
}

std::shared_ptr<NSMutableDictionary> NSDictionary::mutableCopy() const {
  return wrapOwned<NSMutableDictionary>(objc::guarded([&] { return send(native(), "mutableCopy"); }));
}

bool NSDictionary::writeToFile(const FileItem& file, unsigned long format, std::string& error,
                               const SaveFailureHandling& failures) const {
  if (!file) throw crv::NilObjectException("NSDictionary.writeToFile: no file");
  objc::Handle serialiserError = 0;
  auto bytes = Foundation::NSDictionaryToString(Handle(), format, serialiserError);
  if (!bytes || bytes->empty()) {
    error = localizedDescription(serialiserError);
    return false;
  }
  auto folder = atomicSaveLocation(file, error);
  if (!folder) return false;
  std::filesystem::path temporary = *folder / file->filename();
  try {
    writeBytes(temporary, *bytes);
    if (atomicSaveReplace(*file, temporary, error, TempFolder::Delete)) return true;
    if (failures.reveal) failures.reveal(temporary);
    return false;
  } catch (const crv::IOException& failure) {
    error = failures.explain ? failures.explain(failure, temporary) : fileErrorDescription(failure.errorNumber(), temporary);
    return false;
  }
}

std::shared_ptr<NSDictionary> NSDictionary::createWithFile(const FileItem& file, std::string& error) {
  id url = fileURL(file, "NSDictionary.createWithFile");
  objc::Handle readError = 0;
  objc::Handle dictionary = Foundation::NSDictionaryWithURL(Foundation::NSDictionaryClass(), handleOf(url), readError);
  if (dictionary != 0) return std::make_shared<NSDictionary>(dictionary);
  error = readError != 0 ? localizedDescription(readError) : "No error given, but no dictionary either!";
  return nullptr;
}

void NSMutableDictionary::setValue(std::string_view key, objc::Handle value) {
  if (cancelValueSet && cancelValueSet(std::string(key), value)) return;
  objc::guarded([&] { send<void, id, id>(native(), "setObject:forKey:", objectOf(value), nativeKey(key)); });
}

void NSMutableDictionary::remove(std::string_view key) {
  if (cancelRemove && cancelRemove(std::string(key))) return;
  objc::guarded([&] { send<void, id>(native(), "removeObjectForKey:", nativeKey(key)); });
}

void NSMutableDictionary::removeAll() {
  if (cancelRemove && cancelRemove(std::string())) return;
  objc::guarded([&] { send<void>(native(), "removeAllObjects"); });
}

void NSMutableDictionary::mergeIn(const std::shared_ptr<NSDictionary>& dictionary) {
  if (cancelMergeIn && cancelMergeIn(dictionary)) return;
  if (!dictionary) throw crv::NilObjectException("NSMutableDictionary.mergeIn: no dictionary");
  objc::guarded([&] { send<void, id>(native(), "addEntriesFromDictionary:", dictionary->native()); });
}

std::shared_ptr<NSDictionary> NSMutableDictionary::copy() const {
  return wrapOwned<NSDictionary>(objc::guarded([&] { return send(native(), "copy"); }));
}

std::shared_ptr<NSMutableDictionary> NSMutableDictionary::clone(std::string& error) const {
  objc::Handle failure = 0;
  auto bytes = Foundation::NSDictionaryToString(Handle(), Foundation::kNSPropertyListXMLFormat, failure);
  if (!bytes) {
    error = localizedDescription(failure);
    return nullptr;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  objc::Handle copied = Foundation::NSDictionaryFromString(text, Foundation::Mutability::MutableContainersAndLeaves,
                                                            Foundation::kNSPropertyListXMLFormat, failure);
  if (copied == 0) {
    error = localizedDescription(failure);
    return nullptr;
  }
  return std::make_shared<NSMutableDictionary>(copied);
}

std::shared_ptr<NSMutableDictionary> NSMutableDictionary::createWithCapacity(std::uint64_t capacity) {
  id cls = objectOf(Foundation::NSMutableDictionaryClass() != 0 ? Foundation::NSMutableDictionaryClass()
                                                               : handleOf(objc::classObject("NSMutableDictionary")));
  id dictionary = objc::guarded([&] { return send<id, unsigned long>(cls, "dictionaryWithCapacity:", capacity); });
  return std::make_shared<NSMutableDictionary>(handleOf(dictionary));
}

std::shared_ptr<NSMutableDictionary> NSMutableDictionary::createWithFile(const FileItem& file) {
  id url = fileURL(file, "NSMutableDictionary.createWithFile");
  id cls = objc::classObject("NSMutableDictionary");
  return wrapOwned<NSMutableDictionary>(
      objc::guarded([&] { return send<id, id>(send(cls, "alloc"), "initWithContentsOfURL:", url); }));
}

NativeValue NSMutableDictionary::toCorvaneValue(objc::Handle handle) {
  if (handle == 0) return {};
  macos::installMissingFoundation();
  id object = objectOf(handle);
  auto wrapped = objc::guarded([&]() -> std::shared_ptr<OSObject> {
    if (isKindOf(object, handleOf(objc::classObject("NSMutableDictionary")))) {
      return std::make_shared<NSMutableDictionary>(handle);
    }
    if (isKindOf(object, Foundation::NSDictionaryClass())) return std::make_shared<NSDictionary>(handle);
    if (isKindOf(object, handleOf(objc::classObject("NSMutableArray")))) return std::make_shared<NSMutableArray>(handle);
    if (isKindOf(object, Foundation::NSArrayClass())) return std::make_shared<NSArray>(handle);
    return nullptr;
  });
  if (wrapped) return wrapped;
  bridge::Value converted = bridge::CorvaneValue(object);
  if (!converted.isNil()) return converted;
  return std::shared_ptr<OSObject>(std::make_shared<OSObject>(handle));
}

}  // namespace bridge
