#include "Mouse.h"

#include "PointerQuery.h"
#include "objc/Runtime.h"

#include <X11/X.h>

namespace crv {
namespace {

constexpr unsigned long kLeftMouseDown = 1;
constexpr unsigned long kRightMouseDown = 3;
constexpr unsigned long kControlKeyMask = 1UL << 18;

}  // namespace

bool MouseButtonDown() { return (pointerStateMask() & (Button1Mask | Button2Mask | Button3Mask)) != 0; }

bool IsContextualClick() {
  id app = objc::send(objc::classObject("NSApplication"), "sharedApplication");
  id event = objc::send(app, "currentEvent");
  if (event == nil) return false;
  const auto type = objc::send<unsigned long>(event, "type");
  if (type == kRightMouseDown) return true;
  return type == kLeftMouseDown && (objc::send<unsigned long>(event, "modifierFlags") & kControlKeyMask) != 0;
}

}  // namespace crv
