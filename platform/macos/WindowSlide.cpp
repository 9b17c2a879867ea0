#include "macos/WindowSlide.h"

#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/ns/AnimationContext.h"
#include "objc/ns/Window.h"

namespace macos {
namespace {

// GNUstep's own slide (the same duration, from the window's resize time per
// 150 points), run in the animation's own run loop mode: no input is handled
// until the window is in place, as on the home platform.
void setFrameSliding(id self, SEL, objc::NSRect frame, BOOL display, BOOL animate) {
  const ns::Window window(self);
  const base::DoubleRect target = objc::fromNative(frame);
  if (animate == NO || window.frame() == target) {
    window.setFrame(target, display != NO);
    return;
  }
  objc::AutoreleasePool pool;
  const objc::Ref owned = ns::ViewAnimation::toFrame(self, target);
  const ns::ViewAnimation slide(owned.get());
  slide.setAnimationBlockingMode(ns::AnimationBlocking);
  // Raises for a negative time (a user can set "NSWindowResizeTime"): the
  // window stays where it is and the caller hears of it.
  slide.setDuration(window.animationResizeTime(target));
  slide.startAnimation();
}

}  // namespace

void installBlockingWindowSlides() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  objc::addOrReplaceMethod(objc::classNamed("NSWindow"), "setFrame:display:animate:", &setFrameSliding);
}

}  // namespace macos
