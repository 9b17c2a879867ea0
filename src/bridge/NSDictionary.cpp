/*
 * Implements the dictionary wrappers: each method views its stored handle as a Foundation
 * dictionary and makes the native call inside objc::guarded, with string keys turned into native
 * strings on each call. Values leave through toCorvaneValue, which chooses a wrapper class or a
 * program value for any handle, and native copies are adopted by wrapOwned. Saving serialises
 * first, then writes a temporary file into the folder given by atomicSaveLocation and replaces the
 * target atomically. The mutable class checks its cancel handlers before each change.
 */
#include "bridge/NSDictionary.h"

#include "bridge/FileReplacement.h"
#include "bridge/Foundation.h"
#include "bridge/NSArray.h"
#include "bridge/ValueConversion.h"
#include "corvane/Exceptions.h"
#include "macos/MissingFoundation.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Resources.h"

#include <cerrno>
#include <string_view>

namespace bridge {
namespace {

using objc::handleOf;
using objc::objectOf;

// A new native string is made for each call; the dictionary matches keys by its own equality.
id nativeKey(std::string_view key) { return objectOf(Foundation::NSString(key)); }

ns::Dictionary dictionaryOf(id dictionary) { return ns::Dictionary(dictionary); }
ns::MutableDictionary mutableDictionaryOf(id dictionary) { return ns::MutableDictionary(dictionary); }

std::string localizedDescription(objc::Handle error) { return ns::Error(objectOf(error)).localizedDescription(); }

// Raises before any native object is made when the optional holds no path.
id fileURL(const FileItem& file, const char* operation) {
  if (!file) throw crv::NilObjectException(std::string(operation) + ": no file");
  return objectOf(Foundation::NSURL_withPath(*file));
}

bool isKindOf(id object, const char* className) { return ns::Object(object).isKindOf(className); }

// Writes every byte to `file`; raises crv::IOException when it cannot.
void writeBytes(const std::filesystem::path& file, const bridge::Bytes& bytes) {
  // writeNewFile answers 0 on success; any other result travels as the IOException's error number,
  // which writeToFile's handler reads back.
  const int failed = writeNewFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (failed != 0) throw crv::IOException("", failed);
}

}  // namespace

std::shared_ptr<NSArray> NSDictionary::allKeys() const {
  return std::make_shared<NSArray>(handleOf(objc::guarded([&] { return dictionaryOf(native()).allKeys().get(); })));
}

NativeValue NSDictionary::value(std::string_view key) const {
  return NSMutableDictionary::toCorvaneValue(objectForKey(key));
}

bool NSDictionary::hasKey(std::string_view key) const { return objectForKey(key) != 0; }

objc::Handle NSDictionary::objectForKey(std::string_view key) const {
  return handleOf(objc::guarded([&] { return dictionaryOf(native()).valueForKey(nativeKey(key)); }));
}

long NSDictionary::count() const {
  return objc::guarded([&] { return static_cast<long>(dictionaryOf(native()).count()); });
}

std::shared_ptr<NSMutableDictionary> NSDictionary::mutableCopy() const {
  return wrapOwned<NSMutableDictionary>(objc::guarded([&] { return dictionaryOf(native()).mutableCopy().release(); }));
}

bool NSDictionary::writeToFile(const FileItem& file, unsigned long format, std::string& error,
                               const SaveFailureHandling& failures) const {
  if (!file) throw crv::NilObjectException("NSDictionary.writeToFile: no file");
  objc::Handle serialiserError = 0;
  // Serialising comes first, so a dictionary that cannot be converted fails before any file or
  // folder is touched; an empty result also counts as a failure.
  auto bytes = Foundation::NSDictionaryToString(Handle(), format, serialiserError);
  if (!bytes || bytes->empty()) {
    error = localizedDescription(serialiserError);
    return false;
  }
  // The temporary file goes into this save folder under the target's own name, and only afterwards
  // replaces the target.
  const auto folder = atomicSaveLocation(file);
  if (!folder) {
    error = folder.error().text();
    return false;
  }
  std::filesystem::path temporary = *folder / file->filename();
  try {
    // A failed write raises and skips the replacement, landing in the catch below with `temporary`
    // as the path.
    writeBytes(temporary, *bytes);
    const auto replaced = atomicSaveReplace(*file, temporary, TempFolder::Delete);
    if (replaced) return true;
    error = replaced.error().text();
    // reveal gets the temporary file's path only when the replacement fails; a failed write is
    // explained instead.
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
  // The handler gets a std::string copy of the key and the raw value handle, before the native
  // dictionary changes.
  if (cancelValueSet && cancelValueSet(std::string(key), value)) return;
  objc::guarded([&] { mutableDictionaryOf(native()).setObject(objectOf(value), nativeKey(key)); });
}

void NSMutableDictionary::remove(std::string_view key) {
  if (cancelRemove && cancelRemove(std::string(key))) return;
  objc::guarded([&] { mutableDictionaryOf(native()).removeObject(nativeKey(key)); });
}

void NSMutableDictionary::removeAll() {
  if (cancelRemove && cancelRemove(std::string())) return;
  objc::guarded([&] { mutableDictionaryOf(native()).removeAll(); });
}

void NSMutableDictionary::mergeIn(const std::shared_ptr<NSDictionary>& dictionary) {
  // The handler runs first, so a cancelled merge of a null dictionary raises nothing.
  if (cancelMergeIn && cancelMergeIn(dictionary)) return;
  if (!dictionary) throw crv::NilObjectException("NSMutableDictionary.mergeIn: no dictionary");
  objc::guarded([&] { mutableDictionaryOf(native()).addEntriesFrom(dictionaryOf(dictionary->native())); });
}

std::shared_ptr<NSDictionary> NSMutableDictionary::copy() const {
  return wrapOwned<NSDictionary>(objc::guarded([&] { return dictionaryOf(native()).copy().release(); }));
}

std::shared_ptr<NSMutableDictionary> NSMutableDictionary::clone(std::string& error) const {
  objc::Handle failure = 0;
  // XML is used in both directions, so the bytes written here are exactly what
  // NSDictionaryFromString reads back.
  auto bytes = Foundation::NSDictionaryToString(Handle(), Foundation::kNSPropertyListXMLFormat, failure);
  if (!bytes) {
    error = localizedDescription(failure);
    return nullptr;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // MutableContainersAndLeaves makes every nested dictionary, array and leaf a new mutable object,
  // which is what makes the copy deep.
  objc::Handle copied = Foundation::NSDictionaryFromString(text, Foundation::Mutability::MutableContainersAndLeaves,
                                                            Foundation::kNSPropertyListXMLFormat, failure);
  if (copied == 0) {
    error = localizedDescription(failure);
    return nullptr;
  }
  return std::make_shared<NSMutableDictionary>(copied);
}

std::shared_ptr<NSMutableDictionary> NSMutableDictionary::createWithCapacity(std::uint64_t capacity) {
  id dictionary = objc::guarded([&] { return ns::MutableDictionary::make(capacity).get(); });
  return std::make_shared<NSMutableDictionary>(handleOf(dictionary));
}

std::shared_ptr<NSMutableDictionary> NSMutableDictionary::createWithFile(const FileItem& file) {
  id url = fileURL(file, "NSMutableDictionary.createWithFile");
  // No error text is collected; a nil result from fromURL becomes a null pointer through
  // wrapOwned.
  return wrapOwned<NSMutableDictionary>(objc::guarded([&] { return ns::MutableDictionary::fromURL(url).release(); }));
}

NativeValue NSMutableDictionary::toCorvaneValue(objc::Handle handle) {
  if (handle == 0) return {};
  macos::installMissingFoundation();
  id object = objectOf(handle);
  auto wrapped = objc::guarded([&]() -> std::shared_ptr<OSObject> {
    // Mutable classes are tested first because a mutable dictionary or array also passes the
    // immutable test; with NSArray checked first, an NSMutableArray would come back as a plain
    // NSArray wrapper.
    if (isKindOf(object, "NSMutableDictionary")) return std::make_shared<NSMutableDictionary>(handle);
    if (isKindOf(object, "NSDictionary")) return std::make_shared<NSDictionary>(handle);
    if (isKindOf(object, "NSMutableArray")) return std::make_shared<NSMutableArray>(handle);
    if (isKindOf(object, "NSArray")) return std::make_shared<NSArray>(handle);
    return nullptr;
  });
  if (wrapped) return wrapped;
  bridge::Value converted = bridge::CorvaneValue(object);
  // A value that CorvaneValue cannot convert is still handed out, wrapped as a bare OSObject
  // around the same handle.
  if (!converted.isNil()) return converted;
  return std::shared_ptr<OSObject>(std::make_shared<OSObject>(handle));
}

}  // namespace bridge
