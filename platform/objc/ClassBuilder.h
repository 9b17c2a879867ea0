#pragma once
// Creation of runtime classes whose methods are C++ functions, and adding or
// replacing methods on existing classes. A method's type encoding is derived
// from the C++ function installed (objc/Encoding.h); where the class or a
// superclass already declares the selector, the two must agree, or the
// installation throws std::logic_error naming both.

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
  // Transitional: hand-typed encodings, while callers move to the derived ones.
  template <typename Fn>
  ClassBuilder& method(const char* selector, Fn* function, const char* types) {
    return addMethod(selector, functionCast<IMP>(function), types, false);
  }
  template <typename Fn>
  ClassBuilder& classMethod(const char* selector, Fn* function, const char* types) {
    return addClassMethod(selector, functionCast<IMP>(function), types, false);
  }
  // A pointer-sized instance variable, read and written with ivarPointer().
  ClassBuilder& pointerIvar(const char* name);
  ClassBuilder& protocol(const char* protocolName);

  // Registers the class (once) and answers it.
  Class build();

 private:
  ClassBuilder& addMethod(const char* selector, IMP imp, const char* types, bool checked = true);
  ClassBuilder& addClassMethod(const char* selector, IMP imp, const char* types, bool checked = true);

  Class pending_ = Nil;
  Class existing_ = Nil;
};

namespace detail {
IMP addOrReplaceMethod(Class cls, const char* selector, IMP imp, const char* types, bool checked = true);
}  // namespace detail

// Adds `function` under `selector` to `cls`, or replaces the implementation
// that `cls` itself defines; answers the previous implementation (nullptr if
// none). `function` is R(id self, SEL _cmd, arguments...).
template <typename Fn>
IMP addOrReplaceMethod(Class cls, const char* selector, Fn* function) {
  return detail::addOrReplaceMethod(cls, selector, functionCast<IMP>(function), methodTypes<Fn*>());
}

// Transitional: a hand-typed encoding.
template <typename Fn>
IMP addOrReplaceMethod(Class cls, const char* selector, Fn* function, const char* types) {
  return detail::addOrReplaceMethod(cls, selector, functionCast<IMP>(function), types, false);
}
inline IMP addOrReplaceMethod(Class cls, const char* selector, IMP imp, const char* types) {
  return detail::addOrReplaceMethod(cls, selector, imp, types, false);
}

// Pointer-sized instance variables of runtime classes (C++ back-references).
void* ivarPointer(id object, const char* name);
void setIvarPointer(id object, const char* name, void* value);

}  // namespace objc
