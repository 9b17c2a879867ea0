#include "NativeViews.h"

#include "Graphics.h"
#include "Picture.h"
#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"

#include <cmath>

namespace crv::native_views {
namespace {

constexpr const char* kTargetIvar = "crvTarget";
constexpr const char* kControlIvar = "crvControl";
constexpr unsigned long kCompositeCopy = 1;
constexpr unsigned long kCompositeSourceOver = 2;

ViewTarget* targetOf(id view) { return static_cast<ViewTarget*>(objc::ivarPointer(view, kTargetIvar)); }

struct ViewPoint {
  int x, y;
};

ViewPoint locationOf(id view, id event) {
  const auto inWindow = objc::send<objc::NSPoint>(event, "locationInWindow");
  const auto inView = objc::send<objc::NSPoint, objc::NSPoint, id>(view, "convertPoint:fromView:", inWindow, nil);
  return {static_cast<int>(std::floor(inView.x)), static_cast<int>(std::floor(inView.y))};
}

signed char isFlipped(id, SEL) { return YES; }
signed char answersYes(id, SEL, id) { return YES; }
signed char acceptsFirstResponder(id, SEL) { return YES; }

signed char isOpaque(id self, SEL) {
  ViewTarget* target = targetOf(self);
  return runGuardedOr<signed char>(NO, [&]() -> signed char { return target && target->viewOpaque() ? YES : NO; });
}

void drawRect(id self, SEL, objc::NSRect) {
  ViewTarget* target = targetOf(self);
  if (target == nullptr) return;
  runGuarded([&] {
    const auto bounds = objc::send<objc::NSRect>(self, "bounds");
    const int width = static_cast<int>(bounds.size.width), height = static_cast<int>(bounds.size.height);
    if (width < 1 || height < 1) return;
    // The program paints into a picture, which then goes on screen in one go.
    Picture buffer(width, height);
    target->viewPaint(buffer.graphics());
    objc::Ref bitmap = buffer.nativeBitmap();
    const unsigned long operation = target->viewReplacesBackground() ? kCompositeCopy : kCompositeSourceOver;
    objc::send<unsigned char, objc::NSRect, objc::NSRect, unsigned long, double, unsigned char, id>(
        bitmap.get(), "drawInRect:fromRect:operation:fraction:respectFlipped:hints:", bounds,
        objc::NSRect{}, operation, 1.0, YES, nil);
  });
  runGuarded([&] { target->viewPainted(); });
}

void mouseDown(id self, SEL, id event) {
  ViewTarget* target = targetOf(self);
  if (target == nullptr) return;
  runGuarded([&] {
    const ViewPoint p = locationOf(self, event);
    target->viewMouseDown(p.x, p.y, objc::send<long>(event, "clickCount"));
  });
}

void mouseDragged(id self, SEL, id event) {
  ViewTarget* target = targetOf(self);
  if (target == nullptr) return;
  runGuarded([&] {
    const ViewPoint p = locationOf(self, event);
    target->viewMouseDrag(p.x, p.y);
  });
}

void mouseUp(id self, SEL, id event) {
  ViewTarget* target = targetOf(self);
  if (target == nullptr) return;
  runGuarded([&] {
    const ViewPoint p = locationOf(self, event);
    target->viewMouseUp(p.x, p.y);
  });
}

void mouseMoved(id self, SEL, id event) {
  ViewTarget* target = targetOf(self);
  if (target == nullptr) return;
  runGuarded([&] {
    const ViewPoint p = locationOf(self, event);
    target->viewMouseMove(p.x, p.y);
  });
}

void keyDown(id self, SEL selector, id event) {
  ViewTarget* target = targetOf(self);
  bool handled = false;
  if (target != nullptr) {
    runGuarded([&] { handled = target->viewKeyDown(objc::toString(objc::send(event, "characters"))); });
  }
  if (!handled) objc::sendSuper<void, id>(self, objc::classNamed("NSView"), selector, event);
}

Class buildViewClass(const char* name) {
  const std::string rect = std::string("v@:") + objc::kNSRectEncoding;
  return objc::ClassBuilder(name, "NSView")
      .pointerIvar(kTargetIvar)
      .pointerIvar(kControlIvar)
      .method("isFlipped", &isFlipped, "C@:")
      .method("isOpaque", &isOpaque, "C@:")
      .method("drawRect:", &drawRect, rect.c_str())
      .method("acceptsFirstMouse:", &answersYes, "C@:@")
      .method("acceptsFirstResponder", &acceptsFirstResponder, "C@:")
      .method("mouseDown:", &mouseDown, "v@:@")
      .method("mouseDragged:", &mouseDragged, "v@:@")
      .method("mouseUp:", &mouseUp, "v@:@")
      .method("mouseMoved:", &mouseMoved, "v@:@")
      .method("keyDown:", &keyDown, "v@:@")
      .build();
}

Class contentClass() {
  static Class cls = buildViewClass("CRVContentView");
  return cls;
}

Class canvasClass() {
  static Class cls = buildViewClass("CRVCanvasView");
  return cls;
}

id makeView(Class cls, ViewTarget* target, Control* control, const objc::NSRect& frame) {
  id view = objc::send<id, objc::NSRect>(objc::send(reinterpret_cast<id>(cls), "alloc"), "initWithFrame:", frame);
  objc::setIvarPointer(view, kTargetIvar, target);
  objc::setIvarPointer(view, kControlIvar, control);
  return view;
}

// Views of the two classes (or their subclasses); a control's view may be
// any other native view, which holds no back-reference.
bool isOwnView(id view) {
  return view != nil && (objc::isKindOf(view, "CRVContentView") || objc::isKindOf(view, "CRVCanvasView"));
}

}  // namespace

void registerClasses() {
  contentClass();
  canvasClass();
}

id makeContentView(ViewTarget* target, const objc::NSRect& frame) {
  return makeView(contentClass(), target, nullptr, frame);
}

id makeCanvasView(ViewTarget* target, Control* control, const objc::NSRect& frame) {
  return makeView(canvasClass(), target, control, frame);
}

void detach(id view) {
  if (!isOwnView(view)) return;
  objc::setIvarPointer(view, kTargetIvar, nullptr);
  objc::setIvarPointer(view, kControlIvar, nullptr);
}

Control* controlOf(id view) {
  if (view == nil || !objc::isKindOf(view, "CRVCanvasView")) return nullptr;
  return static_cast<Control*>(objc::ivarPointer(view, kControlIvar));
}

}  // namespace crv::native_views
