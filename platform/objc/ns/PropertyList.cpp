#include "PropertyList.h"

#include "Data.h"
#include "String.h"
#include "objc/Strings.h"

// GNUstep's own (GSConfig): the folder a user's defaults live in, and the user.
extern "C" id GSDefaultsRootForUser(id userName);
extern "C" id NSUserName(void);

namespace ns {

Dictionary PropertyList::dictionaryFrom(std::string_view bytes) {
  constexpr NSUInteger kImmutable = 0;  // NSPropertyListImmutable
  NSUInteger format = 0;
  id error = nil;
  id list = sendToClass<"NSPropertyListSerialization", id, "propertyListWithData:options:format:error:">(
      Data::withBytes(bytes).get(), kImmutable, &format, &error);
  return Dictionary(list != nil && objc::isKindOf(list, "NSDictionary") ? list : nil);
}

bool PropertyList::write(const Object& list, std::string_view path) {
  return PropertyList(list.get()).send<BOOL, "writeToFile:atomically:">(String::make(path).get(), YES) != NO;
}

std::string userDefaultsFolder() { return objc::toString(GSDefaultsRootForUser(NSUserName())); }

}  // namespace ns
