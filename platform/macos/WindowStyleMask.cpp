#include "WindowStyleMask.h"

#include "objc/ns/Window.h"

namespace macos {
namespace {

void setStyleMaskField(id window, unsigned long styleMask) {
  Ivar field = class_getInstanceVariable(objc::classNamed("NSWindow"), "_styleMask");
  if (field == nullptr) return;
  char* base = reinterpret_cast<char*>(window) + ivar_getOffset(field);
  const char* type = ivar_getTypeEncoding(field);
  if (type != nullptr && (type[0] == 'I' || type[0] == 'i')) {
    *reinterpret_cast<unsigned int*>(base) = static_cast<unsigned int>(styleMask);
  } else if (type != nullptr && (type[0] == 'Q' || type[0] == 'L' || type[0] == 'q' || type[0] == 'l')) {
    *reinterpret_cast<unsigned long*>(base) = styleMask;
  }
}

}  // namespace

void setWindowStyleMask(id window, unsigned long styleMask) {
  const ns::Window native(window);
  if (native.respondsTo("setStyleMask:")) {
    native.setStyleMask(styleMask);
  } else {
    setStyleMaskField(window, styleMask);
  }
}

}  // namespace macos
