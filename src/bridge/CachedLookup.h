#pragma once
// A value looked up once, on first use, and kept for the life of the process.
// The flag is set before the lookup runs, so a lookup that fails (answers 0
// or raises) is never tried again.

#include "objc/Runtime.h"

namespace bridge {

template <typename Lookup>
objc::Handle cachedOnce(bool& looked, objc::Handle& value, Lookup&& lookup) {
  if (!looked) {
    looked = true;
    value = lookup();
  }
  return value;
}

inline objc::Handle classHandle(const char* name) { return objc::handleOf(objc::classObject(name)); }

// The answer of the named class to a message without arguments (0 when the
// class does not exist). The selector is the caller's: chosen at run time.
inline objc::Handle sharedInstance(const char* className, const char* selector) {
  return objc::handleOf(objc::send(objc::classObject(className), selector));
}

}  // namespace bridge

// One cached getter: `Handle name()` answering `lookup` once.
#define BRIDGE_CACHED_GETTER(name, lookup)                                \
  objc::Handle name() {                                                   \
    static bool looked = false;                                           \
    static objc::Handle value = 0;                                        \
    return bridge::cachedOnce(looked, value, [] { return (lookup); });    \
  }
