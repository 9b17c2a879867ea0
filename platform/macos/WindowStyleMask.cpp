/*
 * Sets a window's style mask either by sending setStyleMask: or by writing NSWindow's _styleMask
 * instance variable at its runtime offset. markWindowStyle tries the direct write first and falls
 * back to setWindowStyleMask when the field cannot be written.
 */
#include "WindowStyleMask.h"

#include "objc/ns/Window.h"

namespace macos {
namespace {

// False when the field is missing or of an unknown type.
bool setStyleMaskField(id window, unsigned long styleMask) {
  Ivar field = class_getInstanceVariable(objc::classNamed("NSWindow"), "_styleMask");
  if (field == nullptr) return false;
  char* base = reinterpret_cast<char*>(window) + ivar_getOffset(field);
  const char* type = ivar_getTypeEncoding(field);
  // The type encoding decides how wide the write is: an int for 'I' or 'i', an unsigned long for
  // the four long codes.
  if (type != nullptr && (type[0] == 'I' || type[0] == 'i')) {
    *reinterpret_cast<unsigned int*>(base) = static_cast<unsigned int>(styleMask);
    return true;
  }
  if (type != nullptr && (type[0] == 'Q' || type[0] == 'L' || type[0] == 'q' || type[0] == 'l')) {
    *reinterpret_cast<unsigned long*>(base) = styleMask;
    return true;
  }
  return false;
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

void markWindowStyle(id window, unsigned long styleMask) {
  if (!setStyleMaskField(window, styleMask)) setWindowStyleMask(window, styleMask);
}

}  // namespace macos
