#include "PropertyList.h"

#include "Data.h"
#include "String.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"

// GNUstep's own (GSConfig): the folder a user's defaults live in, and the user.
extern "C" id GSDefaultsRootForUser(id userName);
extern "C" id NSUserName(void);

namespace ns {

Dictionary PropertyList::dictionaryFrom(std::string_view bytes) {
  constexpr NSUInteger kImmutable = 0;  // NSPropertyListImmutable
  NSUInteger format = 0;
  id error = nil;
  id list = nil;
  // GNUstep's parsers raise on some damaged input (a range past the end of
  // the bytes) where they answer nil on the rest: both are no property list.
  try {
    list = objc::guarded([&] {
      return sendToClass<"NSPropertyListSerialization", id, "propertyListWithData:options:format:error:">(
          Data::withBytes(bytes).get(), kImmutable, &format, &error);
    });
  } catch (const objc::ObjcException&) {
    return Dictionary(nil);
  }
  return Dictionary(list != nil && objc::isKindOf(list, "NSDictionary") ? list : nil);
}

bool PropertyList::write(const Object& list, std::string_view path) {
  return PropertyList(list.get()).send<BOOL, "writeToFile:atomically:">(String::make(path).get(), YES) != NO;
}

std::string userDefaultsFolder() { return objc::toString(GSDefaultsRootForUser(NSUserName())); }

}  // namespace ns
