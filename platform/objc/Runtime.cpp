/*
 * Out-of-line runtime helpers: BOOL answers become C++ bool, class names become text, and
 * allocInit by name looks the class up, then sends alloc and init.
 */
#include "Runtime.h"

namespace objc {

bool respondsTo(id receiver, const char* selector) {
  return send<BOOL>(receiver, "respondsToSelector:", sel(selector)) != NO;
}

bool isKindOf(id object, const char* className) {
  Class cls = classNamed(className);
  // An unknown class answers false.
  return object != nil && cls != Nil && send<BOOL>(object, "isKindOfClass:", cls) != NO;
}

std::string classNameOf(id object) {
  return object == nil ? std::string{} : std::string{object_getClassName(object)};
}

id allocInit(const char* className) { return allocInit(classNamed(className)); }

id allocInit(Class cls) { return send(alloc(cls), "init"); }

id alloc(Class cls) { return send(cls, "alloc"); }

}  // namespace objc
