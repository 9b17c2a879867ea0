#pragma once
// What every bridge of native callbacks to program objects shares: its hooks
// are installed once per process, and from then on a map leads the native
// object a callback receives to the program object registered for it. The
// map is never destroyed: a late native callback (drawing while statics are
// torn down, an action after its control went) may still look.

#include "bridge/NSObjectToCorvaneMap.h"
#include "objc/Runtime.h"

#include <memory>

namespace bridge {

template <typename Object>
class NativeForwarding {
 public:
  // Runs `install` unless an earlier call did (one that threw did not); the
  // map exists from then on. Answers whether this call installed.
  template <typename Install>
  bool installOnce(Install&& install) {
    if (installed_) return false;
    install();
    installed_ = true;
    if (map_ == nullptr) map_ = new NSObjectToCorvaneMap<Object>();
    return true;
  }

  bool installed() const { return installed_; }
  // Null before the installation.
  NSObjectToCorvaneMap<Object>* map() const { return map_; }
  // The live object registered for `native`; none before the installation.
  std::shared_ptr<Object> objectFor(id native) const {
    return map_ == nullptr ? nullptr : map_->lookup(objc::handleOf(native)).lock();
  }

 private:
  bool installed_ = false;
  NSObjectToCorvaneMap<Object>* map_ = nullptr;
};

}  // namespace bridge
