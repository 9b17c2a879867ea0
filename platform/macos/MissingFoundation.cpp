#include "macos/MissingFoundation.h"

#include "objc/Runtime.h"

namespace macos {
namespace {

id debugDescription(id self, SEL) { return objc::send(self, "description"); }

}  // namespace

void installMissingFoundation() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class object = objc::classNamed("NSObject");
  if (object != Nil && class_getInstanceMethod(object, objc::sel("debugDescription")) == nullptr) {
    class_addMethod(object, objc::sel("debugDescription"), objc::functionCast<IMP>(debugDescription), "@@:");
  }
}

}  // namespace macos
