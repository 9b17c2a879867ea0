#pragma once
// The base of the wrappers of native Foundation objects: holds exactly one
// reference (retain) on its native object while it has one, given up when
// the object is replaced or the wrapper goes. Wrappers are shared program
// objects (std::shared_ptr); a wrapper never holds another wrapper.

#include "bridge/Value.h"
#include "objc/Ref.h"

namespace bridge {

class OSObject {
 public:
  // Takes the wrapper's own reference on `handle`; 0 leaves it empty.
  explicit OSObject(objc::Handle handle = 0);
  OSObject(const OSObject&) = delete;
  OSObject& operator=(const OSObject&) = delete;
  virtual ~OSObject();

  // The native object, not retained for the caller; 0 when empty.
  objc::Handle Handle() const { return object_.handle(); }
  id native() const { return object_.get(); }
  // Takes a reference on the new object before giving up the old one, so
  // assigning the object already held keeps it alive. 0 empties the wrapper.
  void setHandle(objc::Handle handle);

  // Free for the owner's use.
  bridge::Value tag;

 private:
  objc::Ref object_;
};

}  // namespace bridge
