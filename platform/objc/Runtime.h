#pragma once
// The typed C++ face of the GNU Objective-C runtime: class and selector lookup
// and message sending with any argument and result type.

#include <objc/runtime.h>
#include <objc/message.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace objc {

// The native integer and Boolean types. BOOL is the runtime's own (an
// unsigned char on this runtime, encoded "C"); it is the one spelling of a
// native Boolean, and messages refuse bool and signed char in its place.
using NSInteger = long;
using NSUInteger = unsigned long;
using ::BOOL;
constexpr BOOL toBOOL(bool value) noexcept { return value ? YES : NO; }

// A native object handle as it crosses into the program: the pointer as a
// 64-bit integer, 0 for none.
using Handle = std::uint64_t;

inline Handle handleOf(id object) { return reinterpret_cast<Handle>(object); }
inline id objectOf(Handle handle) { return reinterpret_cast<id>(handle); }

// The class of that name, or nil. Never aborts on a missing class.
inline Class classNamed(const char* name) { return objc_lookUpClass(name); }
inline id classObject(const char* name) { return reinterpret_cast<id>(objc_lookUpClass(name)); }

inline SEL sel(const char* name) { return sel_registerName(name); }

// A name fixed at compile time, for selectors and classes looked up once.
template <std::size_t N>
struct FixedName {
  char text[N]{};
  constexpr FixedName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// The selector of that name, registered on first use and kept.
template <FixedName Name>
SEL selector() {
  static const SEL registered = sel_registerName(Name.text);
  return registered;
}

// The class of that name as a receiver, looked up until it exists and then
// kept (classes are never unloaded); nil while it does not exist.
template <FixedName Name>
id classObject() {
  static Class found = Nil;
  if (found == Nil) found = objc_lookUpClass(Name.text);
  return reinterpret_cast<id>(found);
}

// Function pointers change type through void(*)(), the one cast the compiler
// accepts between unrelated function types.
template <typename To, typename From>
To functionCast(From function) {
  return reinterpret_cast<To>(reinterpret_cast<void (*)()>(function));
}

namespace detail {
// bool and signed char are never the native Boolean: a message typed with them
// would be encoded and read as another type than the method declares.
template <typename T>
inline constexpr bool kNotNativeBoolean = !std::is_same_v<std::remove_cv_t<T>, bool> &&
                                          !std::is_same_v<std::remove_cv_t<T>, signed char>;
}  // namespace detail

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
// The same for a class the program built itself.
id allocInit(Class cls);
// An instance of a class the program built itself, allocated but not
// initialised (for one that sets itself up without init), owned by the caller.
id alloc(Class cls);

}  // namespace objc
