/*
 * Converts UTF-8 text to NSString and back via the typed send.
 */
#include "Strings.h"

namespace objc {

id nsString(std::string_view text) {
  id allocated = send(classObject("NSString"), "alloc");
  id string = send<id, const void*, unsigned long, unsigned long>(
      allocated, "initWithBytes:length:encoding:", text.data(), text.size(), kNSUTF8StringEncoding);
  // Hands the alloc/init retain to the innermost autorelease pool; the string lives until it
  // drains.
  return send(string, "autorelease");
}

std::string toString(id nsString) {
  if (nsString == nil) return {};
  const char* utf8 = send<const char*>(nsString, "UTF8String");
  return utf8 == nullptr ? std::string{} : std::string{utf8};
}

}  // namespace objc
