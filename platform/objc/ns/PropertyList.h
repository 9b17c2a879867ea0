#pragma once
// Property-list files read and written whole: the user's settings file as
// GNUstep keeps it, and where it keeps it.

#include "Collections.h"

#include <string>
#include <string_view>

namespace ns {

// NSPropertyListSerialization, and a dictionary's own file writing.
class PropertyList : public Object {
 public:
  using Object::Object;
  // The property list that `bytes` hold (any of the formats), when it is a
  // dictionary; a nil dictionary otherwise, also where the parser raises.
  static Dictionary dictionaryFrom(std::string_view bytes);
  // The dictionary a property-list file holds (autoreleased); nil when the
  // file cannot be read or holds no dictionary.
  static Dictionary readDictionary(std::string_view path) {
    return Dictionary(sendToClass<"NSDictionary", id, "dictionaryWithContentsOfFile:">(String::make(path).get()));
  }
  // Writes `list` (a dictionary or an array) as a property-list file in one
  // step; false when it could not.
  static bool write(const Object& list, std::string_view path);
  // The bytes of `plist` in `format` (an NSPropertyListFormat) as an
  // autoreleased NSData; nil, with `error` set where the serialiser gives one,
  // when it cannot be written.
  static id dataWithPropertyList(id plist, NSUInteger format, id* error) {
    return sendToClass<"NSPropertyListSerialization", id, "dataWithPropertyList:format:options:error:">(
        plist, format, NSUInteger{0}, error);
  }
  // The property list that `data` holds, read with `options` (mutability);
  // `format` says in which format it was. Nil, with `error` set, when none.
  static id propertyListWithData(id data, NSUInteger options, NSUInteger* format, id* error) {
    return sendToClass<"NSPropertyListSerialization", id, "propertyListWithData:options:format:error:">(
        data, options, format, error);
  }
};

// The folder GNUstep keeps the user's defaults in (GNUSTEP_USER_DEFAULTS_DIR),
// read from GNUstep's configuration without touching the defaults themselves.
std::string userDefaultsFolder();

}  // namespace ns
