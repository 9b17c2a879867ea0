#pragma once
// Type encodings derived from C++ types, as this runtime and GNUstep spell
// them: the method types of a C++ function installed as a method come from
// its own signature, so they cannot disagree with it.
//
// Only types with a known native encoding are accepted; any other type stops
// the build where it is installed.

#include "NativeGeometry.h"
#include "Runtime.h"

#include <string>
#include <type_traits>

namespace objc {

template <typename T, typename = void>
struct TypeEncoding;  // no encoding: not a native type

template <typename T>
std::string encodingOf() {
  return TypeEncoding<std::remove_cv_t<T>>::text();
}

namespace detail {
template <char... Cs>
struct Letters {
  static std::string text() { return {Cs...}; }
};
}  // namespace detail

template <> struct TypeEncoding<void> : detail::Letters<'v'> {};
template <> struct TypeEncoding<id> : detail::Letters<'@'> {};
template <> struct TypeEncoding<Class> : detail::Letters<'#'> {};
template <> struct TypeEncoding<SEL> : detail::Letters<':'> {};
template <> struct TypeEncoding<char> : detail::Letters<'c'> {};
template <> struct TypeEncoding<signed char> : detail::Letters<'c'> {};
template <> struct TypeEncoding<unsigned char> : detail::Letters<'C'> {};  // BOOL
template <> struct TypeEncoding<bool> : detail::Letters<'B'> {};
template <> struct TypeEncoding<short> : detail::Letters<'s'> {};
template <> struct TypeEncoding<unsigned short> : detail::Letters<'S'> {};
template <> struct TypeEncoding<int> : detail::Letters<'i'> {};
template <> struct TypeEncoding<unsigned int> : detail::Letters<'I'> {};
// Both are 64 bits here, and this runtime's compiler encodes them alike.
template <> struct TypeEncoding<long> : detail::Letters<'q'> {};
template <> struct TypeEncoding<long long> : detail::Letters<'q'> {};
template <> struct TypeEncoding<unsigned long> : detail::Letters<'Q'> {};
template <> struct TypeEncoding<unsigned long long> : detail::Letters<'Q'> {};
template <> struct TypeEncoding<float> : detail::Letters<'f'> {};
template <> struct TypeEncoding<double> : detail::Letters<'d'> {};
template <> struct TypeEncoding<char*> : detail::Letters<'*'> {};
template <> struct TypeEncoding<const char*> : detail::Letters<'r', '*'> {};

// The structures by their declared names in GNUstep.
template <> struct TypeEncoding<NSPoint> {
  static std::string text() { return kNSPointEncoding; }
};
template <> struct TypeEncoding<NSSize> {
  static std::string text() { return kNSSizeEncoding; }
};
template <> struct TypeEncoding<NSRect> {
  static std::string text() { return kNSRectEncoding; }
};
template <> struct TypeEncoding<NSRange> {
  static std::string text() { return kNSRangeEncoding; }
};
template <> struct TypeEncoding<NSEdgeInsets> {
  static std::string text() { return kNSEdgeInsetsEncoding; }
};

// Enumerations travel as their underlying integer.
template <typename E>
struct TypeEncoding<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string text() { return encodingOf<std::underlying_type_t<E>>(); }
};

// Other pointers: "^" and what they point to ("^v" for an untyped pointer).
template <typename P>
struct TypeEncoding<P*, std::enable_if_t<!std::is_same_v<std::remove_cv_t<P>, char> &&
                                         !std::is_same_v<P*, id> && !std::is_same_v<P*, Class>>> {
  static std::string text() { return "^" + encodingOf<P>(); }
};

namespace detail {
// Result, receiver, selector, then each argument.
template <typename R, typename... Args>
std::string callTypes() {
  std::string types = encodingOf<R>() + "@:";
  ((types += encodingOf<Args>()), ...);
  return types;
}

template <typename Self>
inline constexpr bool kReceiverType = std::is_same_v<Self, id> || std::is_same_v<Self, Class>;

template <typename Fn>
struct MethodSignature {
  static_assert(sizeof(Fn) == 0, "a method is a function R(id self, SEL _cmd, arguments...)");
};
template <typename R, typename Self, typename... Args>
struct MethodSignature<R (*)(Self, SEL, Args...)> {
  static_assert(kReceiverType<Self>, "a method's first parameter is its receiver, id or Class");
  static std::string types() { return callTypes<R, Args...>(); }
};
}  // namespace detail

// The method types of `Fn`, a function R(id, SEL, Args...): result, receiver,
// selector, then each argument ("v@:{_NSRect={_NSPoint=dd}{_NSSize=dd}}").
// The text lives as long as the program.
template <typename Fn>
const char* methodTypes() {
  static const std::string types = detail::MethodSignature<std::decay_t<Fn>>::types();
  return types.c_str();
}

// The types of `encoding` without the frame offsets and type qualifiers
// GNUstep writes into declared methods: "v48@0:8{_NSRect=...}16" reads as
// "v@:{_NSRect=...}".
std::string withoutOffsets(const char* encoding);

enum class MethodSide { Instance, Class };
// The types of the method that `cls` (or its class object) answers to
// `selector` with, itself or through a superclass, read as withoutOffsets
// reads them; empty when it answers none.
std::string declaredTypes(Class cls, const char* selector, MethodSide side = MethodSide::Instance);

// Whether two method encodings describe the same call: offsets, qualifiers
// and structure names aside, and any pointer, object, class or block alike
// (all are one machine pointer).
bool sameCall(const char* declared, const char* installed);

// Checking typed messages against the types the receiver's class declares
// for the selector. Off by default; tests turn it on, so that a wrapper typed
// differently from the method it calls fails there. A disagreement throws
// std::logic_error naming both.
void setVerifyMessageTypes(bool on) noexcept;
bool verifyingMessageTypes() noexcept;
void verifyMessageTypes(id receiver, SEL selector, const char* types);

template <typename R, typename... Args>
void verifyMessage(id receiver, SEL selector) {
  if (receiver == nil || !verifyingMessageTypes()) return;
  static const std::string types = detail::callTypes<R, Args...>();
  verifyMessageTypes(receiver, selector, types.c_str());
}

}  // namespace objc
