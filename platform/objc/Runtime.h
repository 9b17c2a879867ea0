#pragma once
// The typed C++ face of the GNU Objective-C runtime: class and selector lookup
// and message sending with any argument and result type.

#include <objc/runtime.h>
#include <objc/message.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace objc {

// A native object handle as it crosses into the program: the pointer as a
// 64-bit integer, 0 for none.
using Handle = std::uint64_t;

inline Handle handleOf(id object) { return reinterpret_cast<Handle>(object); }
inline id objectOf(Handle handle) { return reinterpret_cast<id>(handle); }

// The class of that name, or nil. Never aborts on a missing class.
inline Class classNamed(const char* name) { return objc_lookUpClass(name); }
inline id classObject(const char* name) { return reinterpret_cast<id>(objc_lookUpClass(name)); }

inline SEL sel(const char* name) { return sel_registerName(name); }

// Function pointers change type through void(*)(), the one cast the compiler
// accepts between unrelated function types.
template <typename To, typename From>
To functionCast(From function) {
  return reinterpret_cast<To>(reinterpret_cast<void (*)()>(function));
}

// Sends `selector` to `receiver` through the runtime's lookup and calls the
// implementation with the exact C++ argument and result types. A message to
// nil answers zeros (structures included), as on the native platform.
template <typename R = id, typename... Args>
R send(id receiver, SEL selector, Args... args) {
  if (receiver == nil) {
    if constexpr (std::is_void_v<R>) {
      return;
    } else {
      return R{};
    }
  }
  IMP imp = objc_msg_lookup(receiver, selector);
  using Fn = R (*)(id, SEL, Args...);
  return functionCast<Fn>(imp)(receiver, selector, args...);
}

template <typename R = id, typename... Args>
R send(id receiver, const char* selector, Args... args) {
  return send<R, Args...>(receiver, sel(selector), args...);
}

template <typename R = id, typename... Args>
R send(Class receiver, const char* selector, Args... args) {
  return send<R, Args...>(reinterpret_cast<id>(receiver), sel(selector), args...);
}

// Sends to the superclass's implementation (for methods of runtime classes).
template <typename R = id, typename... Args>
R sendSuper(id receiver, Class superclass, SEL selector, Args... args) {
  if (receiver == nil) {
    if constexpr (std::is_void_v<R>) {
      return;
    } else {
      return R{};
    }
  }
  objc_super super{receiver, superclass};
  IMP imp = objc_msg_lookup_super(&super, selector);
  using Fn = R (*)(id, SEL, Args...);
  return functionCast<Fn>(imp)(receiver, selector, args...);
}

bool respondsTo(id receiver, const char* selector);
bool isKindOf(id object, const char* className);
std::string classNameOf(id object);

// An instance allocated and initialised with `init`, owned by the caller (+1).
id allocInit(const char* className);

}  // namespace objc
