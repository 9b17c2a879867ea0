#pragma once
// The Foundation module: class objects and shared instances of Foundation
// (looked up by name once and cached; a class that does not exist is cached
// as 0), text to native string, property lists to and from bytes, dictionaries
// read from URLs and the system-version helpers. Handles it answers are not
// retained for the caller. Main thread only.

#include "bridge/FoundationStructures.h"
#include "bridge/OperatingSystemVersion.h"
#include "bridge/Value.h"
#include "objc/Runtime.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

namespace Foundation {

using objc::Handle;

// Property-list format codes of the serialiser.
inline constexpr unsigned long kNSPropertyListXMLFormat = 100;
inline constexpr unsigned long kNSPropertyListBinaryFormat = 200;

// Set by init(); 0 before.
Handle NSNumberClass();
Handle NSMutableArrayClass();
Handle NSURLClass();
Handle NSNullClass();
Handle NSMutableDictionaryClass();
Handle NSUserDefaults_standard();
inline constexpr std::uint64_t NSUIntegerMax = std::numeric_limits<std::uint64_t>::max();

// Fills the module properties above: the five classes, then the standard
// user defaults. Run by the kit's launch set-up before AppKit::init().
void init();

// Cached getters.
Handle NSProcessInfoClass();
Handle NSArrayClass();
Handle NSBooleanClass();
Handle NSDataClass();
Handle NSDateClass();
Handle NSDictionaryClass();
Handle NSStringClass();
Handle NSBundleClass();
Handle NSFileManagerDefaultManager();
Handle NSUserDefaultsStandard();
Handle NSProcessInfoCurrent();
// Looked up on every read.
Handle NSNotificationCenterDefaultCenter();
Handle NSNotificationCenter_defaultCenter();

// An autoreleased native string of the text (UTF-8); the text ends at a zero
// byte. 0 when the bytes are not valid UTF-8.
Handle NSString(std::string_view text);

// An autoreleased file NSURL of the path, marked as a folder when it is one.
Handle NSURL_withPath(const std::filesystem::path& item);

// The property list serialised in `format`; nothing on failure, with the
// serialiser's error object (not retained) in `error`.
std::optional<bridge::Bytes> NSDictionaryToString(Handle plist, unsigned long format, Handle& error);

// The property list that `bytes` hold (autoreleased; mutable containers and
// leaves when `mutableContainers`), or 0 with the reader's error object in
// `error`. Empty bytes answer 0 and leave `error` alone. The format argument
// is accepted for the callers' sake and not used: the reader detects it.
enum class Mutability { Immutable, MutableContainersAndLeaves };
Handle NSDictionaryFromString(std::string_view bytes, Mutability mutability, unsigned long format, Handle& error);

// The dictionary of class `dictionaryClass` read from the URL (autoreleased),
// or 0. `error` is filled only where the class offers the reading method that
// reports one.
Handle NSDictionaryWithURL(Handle dictionaryClass, Handle url, Handle& error);
Handle NSDictionary_withURL(Handle dictionaryClass, Handle url, Handle& error);

}  // namespace Foundation
