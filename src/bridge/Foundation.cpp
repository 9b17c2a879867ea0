/*
 * Answers Foundation class objects and shared instances as handles, converts property lists to and
 * from bytes, and reads dictionaries from URLs. init() must run first: it routes the bridge's
 * diagnostics to the system debug log, installs the missing Foundation pieces, then fills the
 * module properties that the first six getters read, which answer 0 before that. The other class
 * getters cache their lookup through BRIDGE_CACHED_GETTER, while the notification center is looked
 * up on every call. Serialising first walks the property list for objects no format can store and,
 * on finding one, builds a Cocoa error in place of calling the serialiser.
 */
#include "bridge/Foundation.h"

#include "bridge/CachedLookup.h"
#include "bridge/Diagnostics.h"
#include "corvane/SystemLog.h"
#include "macos/MissingFoundation.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Data.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/Process.h"
#include "objc/ns/Resources.h"

#include <string>

// The user-info key whose text NSError answers as its localized description
// (its value differs between Foundation implementations, so use the library's).
extern "C" id const NSLocalizedDescriptionKey;

namespace Foundation {

using objc::handleOf;
using objc::objectOf;
using objc::send;

namespace {

// The module properties that init() sets; 0 before.
struct ModuleProperties {
  Handle NSNumberClass = 0;
  Handle NSMutableArrayClass = 0;
  Handle NSURLClass = 0;
  Handle NSNullClass = 0;
  Handle NSMutableDictionaryClass = 0;
  Handle NSUserDefaults_standard = 0;
};
// Module-wide store behind the six accessors below; in this file only init() writes it.
ModuleProperties properties;

}  // namespace

Handle NSNumberClass() { return properties.NSNumberClass; }
Handle NSMutableArrayClass() { return properties.NSMutableArrayClass; }
Handle NSURLClass() { return properties.NSURLClass; }
Handle NSNullClass() { return properties.NSNullClass; }
Handle NSMutableDictionaryClass() { return properties.NSMutableDictionaryClass; }
Handle NSUserDefaults_standard() { return properties.NSUserDefaults_standard; }

void init() {
  // From launch on, the bridge's diagnostics go to the system debug log.
  bridge::setDiagnosticSink([](std::string_view line) { crv::systemDebugLog(line); });
  macos::installMissingFoundation();
  properties.NSNumberClass = bridge::classHandle("NSNumber");
  properties.NSMutableArrayClass = bridge::classHandle("NSMutableArray");
  properties.NSURLClass = bridge::classHandle("NSURL");
  properties.NSNullClass = bridge::classHandle("NSNull");
  properties.NSMutableDictionaryClass = bridge::classHandle("NSMutableDictionary");
  // The shared defaults come from a message send rather than a class lookup, so it runs inside
  // objc::guarded.
  properties.NSUserDefaults_standard = objc::guarded([] { return bridge::sharedInstance("NSUserDefaults", "standardUserDefaults"); });
}

BRIDGE_CACHED_GETTER(NSProcessInfoClass, bridge::classHandle("NSProcessInfo"))
BRIDGE_CACHED_GETTER(NSArrayClass, bridge::classHandle("NSArray"))
BRIDGE_CACHED_GETTER(NSBooleanClass, bridge::classHandle("NSBoolean"))
BRIDGE_CACHED_GETTER(NSDataClass, bridge::classHandle("NSData"))
BRIDGE_CACHED_GETTER(NSDateClass, bridge::classHandle("NSDate"))
BRIDGE_CACHED_GETTER(NSDictionaryClass, bridge::classHandle("NSDictionary"))
BRIDGE_CACHED_GETTER(NSStringClass, bridge::classHandle("NSString"))
BRIDGE_CACHED_GETTER(NSBundleClass, bridge::classHandle("NSBundle"))
BRIDGE_CACHED_GETTER(NSFileManagerDefaultManager,
                     objc::guarded([] { return bridge::sharedInstance("NSFileManager", "defaultManager"); }))
BRIDGE_CACHED_GETTER(NSUserDefaultsStandard,
                     objc::guarded([] { return bridge::sharedInstance("NSUserDefaults", "standardUserDefaults"); }))
BRIDGE_CACHED_GETTER(NSProcessInfoCurrent,
                     handleOf(objc::guarded([] { return ns::ProcessInfo::current().get(); })))

Handle NSNotificationCenterDefaultCenter() {
  return objc::guarded([] { return bridge::sharedInstance("NSNotificationCenter", "defaultCenter"); });
}

// Same handle as NSNotificationCenterDefaultCenter, under the module's underscore name.
Handle NSNotificationCenter_defaultCenter() { return NSNotificationCenterDefaultCenter(); }

Handle NSString(std::string_view text) {
  // A terminated copy: the native constructor reads up to the first zero byte.
  std::string terminated(text);
  // The native string is built from the copy's bytes up to the first zero, so for example the text
  // "ab\0c" gives "ab".
  return handleOf(objc::guarded([&] { return ns::String::withUTF8String(terminated.c_str()).get(); }));
}

Handle NSURL_withPath(const std::filesystem::path& item) {
  std::error_code ignored;
  // Checked before the URL is built so that a folder's URL is marked as one; a missing or
  // unreachable path counts as a file, its error discarded.
  const bool folder = std::filesystem::is_directory(item, ignored);
  return handleOf(objc::guarded([&] {
    return ns::URL::fileURL(item.string(), folder).get();
  }));
}

namespace {

// The first object in the property list that no property-list format can
// carry, or nil. GNUstep's serialiser writes such objects as their
// description instead of refusing them, which would silently change data.
id firstUnstorableObject(id object) {
  auto isKind = [&](const char* name) { return objc::isKindOf(object, name); };
  // Nil and leaves of the four storable kinds end the search down this branch.
  if (object == nil || isKind("NSString") || isKind("NSNumber") || isKind("NSDate") || isKind("NSData")) return nil;
  if (isKind("NSArray")) {
    // Depth first, so the first offender in order is answered: an array holding a string and then
    // an NSNull answers the NSNull.
    for (id element : ns::Array(object)) {
      if (id bad = firstUnstorableObject(element)) return bad;
    }
    return nil;
  }
  if (isKind("NSDictionary")) {
    const ns::Dictionary dictionary(object);
    for (id key : dictionary.allKeys()) {
      // A key that is not a string is itself the offender, checked before its value is searched.
      if (!objc::isKindOf(key, "NSString")) return key;
      if (id bad = firstUnstorableObject(dictionary.objectForKey(key))) return bad;
    }
    return nil;
  }
  // Any other class, NSNull or NSURL for example, is the offender.
  return object;
}

// An error object as the serialiser reports a property list it cannot write.
id unstorableError(id offender) {
  constexpr long kPropertyListWriteInvalidError = 3851;
  std::string reason = "The property list holds an object of class " + objc::classNameOf(offender) +
                       ", which a property list cannot store.";
  // The reason is stored under the library's own key, so the error's localized description answers
  // it.
  const ns::Dictionary userInfo = ns::Dictionary::withObject(objc::nsString(reason), NSLocalizedDescriptionKey);
  // Made in the Cocoa error domain with the serialiser's write-invalid code, so callers handle it
  // like an error the serialiser itself reports.
  return ns::Error::make("NSCocoaErrorDomain", kPropertyListWriteInvalidError, userInfo.get()).get();
}

}  // namespace

std::optional<bridge::Bytes> NSDictionaryToString(Handle plist, unsigned long format, Handle& error) {
  // The check runs first; when it finds an offender the serialiser is never called and `error`
  // receives the made error.
  if (id offender = objc::guarded([&] { return firstUnstorableObject(objectOf(plist)); })) {
    error = handleOf(objc::guarded([&] { return unstorableError(offender); }));
    return std::nullopt;
  }
  id errorObject = nil;
  const ns::Data data(
      objc::guarded([&] { return ns::PropertyList::dataWithPropertyList(objectOf(plist), format, &errorObject); }));
  // The error is passed on whenever the serialiser sets one; otherwise `error` keeps whatever the
  // caller put there.
  if (errorObject != nil) error = handleOf(errorObject);
  if (!data) return std::nullopt;
  // The bytes are copied out, so the result does not depend on how long the data object lives.
  auto* bytes = static_cast<const std::uint8_t*>(data.bytes());
  return bridge::Bytes(bytes, bytes + data.length());
}

Handle NSDictionaryFromString(std::string_view bytes, Mutability mutability, unsigned long format, Handle& error) {
  if (bytes.empty()) return 0;
  constexpr unsigned long kMutableContainersAndLeaves = 2;
  // Any other mutability reads immutable containers, option 0.
  unsigned long option = mutability == Mutability::MutableContainersAndLeaves ? kMutableContainersAndLeaves : 0;
  // The reader writes the detected format into this local copy, which is then dropped; the
  // caller's argument is never changed.
  unsigned long formatRead = format;
  id errorObject = nil;
  id plist = objc::guarded([&] {
    return ns::PropertyList::propertyListWithData(ns::Data::withBytes(bytes).get(), option, &formatRead, &errorObject);
  });
  // As in serialising, `error` changes only when the reader reports one.
  if (errorObject != nil) error = handleOf(errorObject);
  return handleOf(plist);
}

Handle NSDictionaryWithURL(Handle dictionaryClass, Handle url, Handle& error) {
  id cls = objectOf(dictionaryClass);
  return handleOf(objc::guarded([&] {
    // The receiver is the class the caller chose (a dictionary class or a
    // subclass of one): these sends stay untyped.
    if (objc::respondsTo(cls, "dictionaryWithContentsOfURL:error:")) {
      id errorObject = nil;
      // Only this form can report why a read failed; the one-argument form below leaves `error`
      // untouched.
      id dictionary = send<id, id, id*>(cls, "dictionaryWithContentsOfURL:error:", objectOf(url), &errorObject);
      if (errorObject != nil) error = handleOf(errorObject);
      return dictionary;
    }
    return send<id, id>(cls, "dictionaryWithContentsOfURL:", objectOf(url));
  }));
}

Handle NSDictionary_withURL(Handle dictionaryClass, Handle url, Handle& error) {
  // Same reading as NSDictionaryWithURL, under the module's underscore name.
  return NSDictionaryWithURL(dictionaryClass, url, error);
}

}  // namespace Foundation
