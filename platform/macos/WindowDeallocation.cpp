#include "macos/WindowDeallocation.h"

#include "objc/ClassBuilder.h"

#include <algorithm>
#include <vector>

namespace macos {
namespace {

IMP originalDealloc = nullptr;

// Never destroyed: windows still go while the program's statics are torn
// down at exit, and each of them reads this list.
std::vector<ForgetWindow>& forgetters() {
  static auto* functions = new std::vector<ForgetWindow>();
  return *functions;
}

void deallocForgetting(id self, SEL selector) {
  for (ForgetWindow forget : forgetters()) forget(self);
  objc::functionCast<void (*)(id, SEL)>(originalDealloc)(self, selector);
}

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class windowClass = objc::classNamed("NSWindow");
  Method method = class_getInstanceMethod(windowClass, objc::sel("dealloc"));
  const IMP inherited = method_getImplementation(method);
  const IMP replaced = objc::addOrReplaceMethod(windowClass, "dealloc", &deallocForgetting);
  originalDealloc = replaced != nullptr ? replaced : inherited;
}

}  // namespace

void forgetWindowsWhenDeallocated(ForgetWindow forget) {
  install();
  if (std::find(forgetters().begin(), forgetters().end(), forget) == forgetters().end()) {
    forgetters().push_back(forget);
  }
}

}  // namespace macos
