#include "bridge/OSObject.h"

namespace bridge {

OSObject::OSObject(objc::Handle handle) { setHandle(handle); }

OSObject::~OSObject() = default;

void OSObject::setHandle(objc::Handle handle) {
  // Ref::retain takes the new reference first; the old one goes with the
  // temporary it is swapped into.
  object_ = objc::Ref::retain(objc::objectOf(handle));
}

}  // namespace bridge
