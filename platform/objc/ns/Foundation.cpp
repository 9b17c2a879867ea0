/*
 * Out-of-line bodies for Object, String and Array, converting between std::string or std::vector
 * and native Foundation objects.
 */
#include "Collections.h"
#include "String.h"
#include "objc/Strings.h"

namespace ns {

std::string Object::description() const { return objc::toString(send<id, "description">()); }

String String::make(std::string_view text) { return String(objc::nsString(text)); }
std::string String::text() const { return objc::toString(get()); }

Array Array::withObjects(const std::vector<id>& objects) {
  // Passes the vector's buffer and size as the C array and its count.
  return Array(sendToClass<"NSArray", id, "arrayWithObjects:count:">(objects.data(),
                                                                      NSUInteger{objects.size()}));
}

}  // namespace ns
