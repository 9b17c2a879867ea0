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
  // dictionary; a nil dictionary otherwise.
  static Dictionary dictionaryFrom(std::string_view bytes);
  // Writes `dictionary` as a property-list file in one step; false when it could not.
  static bool write(const Dictionary& dictionary, std::string_view path);
};

// The folder GNUstep keeps the user's defaults in (GNUSTEP_USER_DEFAULTS_DIR),
// read from GNUstep's configuration without touching the defaults themselves.
std::string userDefaultsFolder();

}  // namespace ns
