#pragma once
// Creation of runtime classes whose methods are C++ functions, and adding or
// replacing methods on existing classes. A method's type encoding is derived
// from the C++ function installed (objc/Encoding.h); where the class or a
// superclass already declares the selector, the two must agree, or the
// installation throws std::logic_error naming both. A builder throws too when
// the runtime refuses a method it is given (a selector given twice).

#include "Encoding.h"
#include "Runtime.h"

namespace objc {

class ClassBuilder {
 public:
  // Starts a subclass of `superclassName` named `name`. When a class of that
  // name already exists the builder answers it from build() unchanged.
  ClassBuilder(const char* name, const char* superclassName);
  ClassBuilder(const ClassBuilder&) = delete;
  ClassBuilder& operator=(const ClassBuilder&) = delete;
  ~ClassBuilder();

  // `function` is R(id self, SEL _cmd, arguments...).
  template <typename Fn>
  ClassBuilder& method(const char* selector, Fn* function) {
    return addMethod(selector, functionCast<IMP>(function), methodTypes<Fn*>());
  }
  template <typename Fn>
  ClassBuilder& classMethod(const char* selector, Fn* function) {
    return addClassMethod(selector, functionCast<IMP>(function), methodTypes<Fn*>());
  }
  // A pointer-sized instance variable, read and written with ivarPointer().
  ClassBuilder& pointerIvar(const char* name);
  ClassBuilder& protocol(const char* protocolName);

  // Registers the class (once) and answers it.
  Class build();

 private:
  ClassBuilder& addMethod(const char* selector, IMP imp, const char* types);
  ClassBuilder& addClassMethod(const char* selector, IMP imp, const char* types);

  Class pending_ = Nil;
  Class existing_ = Nil;
};

namespace detail {
IMP addOrReplaceMethod(Class cls, const char* selector, IMP imp, const char* types);
bool addOwnMethod(Class cls, const char* selector, IMP imp, const char* types);
}  // namespace detail

// Adds `function` under `selector` to `cls`, or replaces the implementation
// that `cls` itself defines; answers the previous implementation (nullptr if
// none). `function` is R(id self, SEL _cmd, arguments...).
template <typename Fn>
IMP addOrReplaceMethod(Class cls, const char* selector, Fn* function) {
  return detail::addOrReplaceMethod(cls, selector, functionCast<IMP>(function), methodTypes<Fn*>());
}

// Adds `function` under `selector` unless `cls` already answers it (itself
// or through a superclass); answers whether it was added.
template <typename Fn>
bool addMethodIfMissing(Class cls, const char* selector, Fn* function) {
  if (cls == Nil || class_getInstanceMethod(cls, sel(selector)) != nullptr) return false;
  return class_addMethod(cls, sel(selector), functionCast<IMP>(function), methodTypes<Fn*>());
}

// Adds `function` under `selector` to `cls` itself unless `cls` itself
// defines it already (an inherited implementation is overridden, an own one
// stays); answers whether it was added.
template <typename Fn>
bool addOwnMethod(Class cls, const char* selector, Fn* function) {
  return detail::addOwnMethod(cls, selector, functionCast<IMP>(function), methodTypes<Fn*>());
}

namespace detail {
bool replaceMethodKeepingOriginal(Class cls, const char* selector, const char* keptSelector, IMP imp,
                                  const char* types);
}  // namespace detail

// Puts `function` under `selector` on `cls` itself and keeps what `cls`
// answered to it before (its own implementation or the one it inherited)
// under `keptSelector`, with its types, for the replacement to send to when it
// does not take over. Superclasses and sibling classes keep their own. Answers
// whether an original was kept (false when `cls` did not answer `selector`
// or defines `keptSelector` itself already). `function` is
// R(id self, SEL _cmd, arguments...).
template <typename Fn>
bool replaceMethodKeepingOriginal(Class cls, const char* selector, const char* keptSelector, Fn* function) {
  return detail::replaceMethodKeepingOriginal(cls, selector, keptSelector, functionCast<IMP>(function),
                                              methodTypes<Fn*>());
}

namespace detail {
IMP replaceMethodKeepingTypes(Class cls, const char* selector, IMP imp, const char* types);
}  // namespace detail

// Puts `function` in place of what `cls` answers to `selector`, whose
// declared types `function`'s must match, and answers the implementation it
// stands in for (the class's own or the one it inherited), for the
// replacement to call on. A class that does not answer `selector` is left
// alone: nullptr.
template <typename Fn>
IMP replaceMethodKeepingTypes(Class cls, const char* selector, Fn* function) {
  return detail::replaceMethodKeepingTypes(cls, selector, functionCast<IMP>(function), methodTypes<Fn*>());
}

// Pointer-sized instance variables of runtime classes (C++ back-references).
void* ivarPointer(id object, const char* name);
// Whether the class of `object` has an instance variable of that name.
bool hasIvar(id object, const char* name);
void setIvarPointer(id object, const char* name, void* value);

// Where an instance variable of `object` lives; throws when its class has
// none of that name.
void* ivarAddress(id object, const char* name);
// An instance variable of a class the program does not own, of the type its
// class declares it with.
template <typename T>
void setIvar(id object, const char* name, T value) {
  *static_cast<T*>(ivarAddress(object, name)) = value;
}

}  // namespace objc
