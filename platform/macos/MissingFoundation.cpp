/*
 * Gives NSObject a debugDescription that answers the object's description as a new string. It is
 * added only where NSObject lacks one, and only on the first call.
 */
#include "macos/MissingFoundation.h"

#include "objc/ClassBuilder.h"
#include "objc/Runtime.h"
#include "objc/ns/String.h"

namespace macos {
namespace {

id debugDescription(id self, SEL) { return ns::String::make(ns::Object(self).description()).get(); }

}  // namespace

void installMissingFoundation() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class object = objc::classNamed("NSObject");
  objc::addMethodIfMissing(object, "debugDescription", &debugDescription);
}

}  // namespace macos
