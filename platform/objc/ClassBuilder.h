#pragma once
// Creation of runtime classes whose methods are C++ functions, and adding or
// replacing methods on existing classes.

#include "Runtime.h"

#include <string>
#include <vector>

namespace objc {

class ClassBuilder {
 public:
  // Starts a subclass of `superclassName` named `name`. When a class of that
  // name already exists the builder answers it from build() unchanged.
  ClassBuilder(const char* name, const char* superclassName);
  ClassBuilder(const ClassBuilder&) = delete;
  ClassBuilder& operator=(const ClassBuilder&) = delete;
  ~ClassBuilder();

  template <typename Fn>
  ClassBuilder& method(const char* selector, Fn* function, const char* types) {
    return addMethod(selector, functionCast<IMP>(function), types);
  }
  template <typename Fn>
  ClassBuilder& classMethod(const char* selector, Fn* function, const char* types) {
    return addClassMethod(selector, functionCast<IMP>(function), types);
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

// Adds `imp` under `selector` to `cls`, or replaces the implementation that
// `cls` itself defines; answers the previous implementation (nullptr if none).
IMP addOrReplaceMethod(Class cls, const char* selector, IMP imp, const char* types);

template <typename Fn>
IMP addOrReplaceMethod(Class cls, const char* selector, Fn* function, const char* types) {
  return addOrReplaceMethod(cls, selector, functionCast<IMP>(function), types);
}

// Pointer-sized instance variables of runtime classes (C++ back-references).
void* ivarPointer(id object, const char* name);
void setIvarPointer(id object, const char* name, void* value);

}  // namespace objc
