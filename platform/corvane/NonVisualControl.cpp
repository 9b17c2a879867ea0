#include "NonVisualControl.h"

#include "Window.h"

#include "objc/Geometry.h"

namespace crv {
namespace {

objc::Ref hiddenView() {
  id view = objc::send(objc::send(objc::classObject("NSView"), "alloc"), "initWithFrame:", objc::NSRect{});
  objc::send<void>(view, "setHidden:", static_cast<signed char>(1));
  return objc::Ref::adopt(view);
}

}  // namespace

NonVisualControl::NonVisualControl(Window& window) : Control(window, hiddenView(), Rect{0, 0, 0, 0}) {}

void NonVisualControl::Open() {
  if (opened_) return;
  opened_ = true;
  Event_Open();
}

void NonVisualControl::Close() {
  if (!opened_ || closed_) return;
  closed_ = true;
  Event_Close();
}

}  // namespace crv
