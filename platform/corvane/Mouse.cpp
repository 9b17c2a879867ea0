/*
 * Answers mouse questions outside event delivery: the held buttons come from the X pointer mask,
 * and the contextual click from the application's current event.
 */
#include "Mouse.h"

#include "PointerQuery.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"

#include <X11/X.h>

namespace crv {

bool MouseButtonDown() { return (pointerStateMask() & (Button1Mask | Button2Mask | Button3Mask)) != 0; }

bool IsContextualClick() {
  const ns::Event event(ns::Application::shared().currentEvent());
  if (!event) return false;
  const auto type = event.type();
  if (type == ns::EventTypeRightMouseDown) return true;
  return type == ns::EventTypeLeftMouseDown && (event.modifierFlags() & ns::EventModifierFlagControl) != 0;
}

}  // namespace crv
