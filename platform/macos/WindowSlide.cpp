#include "macos/WindowSlide.h"

#include "macos/NativeXWindow.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/ns/AnimationContext.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

#include <X11/Xlib.h>

#include <cmath>
#include <vector>

namespace macos {
namespace {

constexpr const char* kSlideIvar = "skSlide";

struct Slide {
  id window;
  base::DoubleRect from, to;
  // Only a change of size needs the window drawn again: a window that moves
  // takes its pixels along, as the home platform's do.
  bool redraw;
};

base::DoubleRect between(const base::DoubleRect& from, const base::DoubleRect& to, double value) {
  const auto at = [value](double a, double b) { return a + (b - a) * value; };
  return {at(from.x(), to.x()), at(from.y(), to.y()), at(from.width(), to.width()), at(from.height(), to.height())};
}

// What of `a` lies outside `b`, as up to four rectangles.
std::vector<base::DoubleRect> minus(const base::DoubleRect& a, const base::DoubleRect& b) {
  const base::DoubleRect common = a.intersection(b);
  if (common.isEmpty()) return a.isEmpty() ? std::vector<base::DoubleRect>{} : std::vector{a};
  std::vector<base::DoubleRect> parts{
      {a.x(), a.y(), a.width(), common.y() - a.y()},                           // below
      {a.x(), common.maxY(), a.width(), a.maxY() - common.maxY()},             // above
      {a.x(), common.y(), common.x() - a.x(), common.height()},                // left
      {common.maxX(), common.y(), a.maxX() - common.maxX(), common.height()},  // right
  };
  std::erase_if(parts, [](const base::DoubleRect& r) { return r.isEmpty(); });
  return parts;
}

// The X server keeps no pixels of a window where it lies off the root: the
// parts that came onto the root get the window's drawing from its buffer.
// (The program's events, which would bring them, wait for the slide's end.)
void showWhatCameOntoTheRoot(id window, const base::DoubleRect& before, const base::DoubleRect& now) {
  ::Display* x = gnustepXConnection();
  if (x == nullptr) return;
  const base::DoubleRect root(0, 0, DisplayWidth(x, DefaultScreen(x)), DisplayHeight(x, DefaultScreen(x)));
  // In the window's own coordinates, where its drawing stays put.
  base::DoubleRect wasOn = before.intersection(root), isOn = now.intersection(root);
  wasOn.origin = {wasOn.x() - before.x(), wasOn.y() - before.y()};
  isOn.origin = {isOn.x() - now.x(), isOn.y() - now.y()};
  const ns::DisplayServer server(gnustepServer());
  const int number = static_cast<int>(ns::Window(window).windowNumber());
  for (const base::DoubleRect& part : minus(isOn, wasOn)) server.flushWindowRect(part, number);
}

void moveOn(const Slide& slide, const base::DoubleRect& frame) {
  const ns::Window window(slide.window);
  const base::DoubleRect before = window.frame();
  window.setFrame(frame, slide.redraw);
  if (!slide.redraw) showWhatCameOntoTheRoot(slide.window, before, window.frame());
  // The slide runs in a loop of its own, which hands nothing to the X server.
  if (::Display* x = gnustepXConnection()) XFlush(x);
}

// A step of the slide: the window goes to where the eased value puts it.
void slideStep(id self, SEL selector, float progress) {
  objc::sendSuper<void, float>(self, objc::classNamed("NSAnimation"), selector, progress);
  const auto* slide = static_cast<const Slide*>(objc::ivarPointer(self, kSlideIvar));
  if (slide == nullptr) return;
  const double value = progress >= 1 ? 1.0 : ns::Animation(self).currentValue();
  moveOn(*slide, between(slide->from, slide->to, value));
}

Class slideClass() {
  static Class cls =
      objc::ClassBuilder("SKWindowSlide", "NSAnimation").pointerIvar(kSlideIvar).method("setCurrentProgress:", &slideStep).build();
  return cls;
}

// GNUstep's slide (its duration from the window's resize time per 150
// points, eased in and out), run in the animation's own run loop mode: no
// input is handled until the window is in place, as on the home platform.
void setFrameSliding(id self, SEL, objc::NSRect frame, BOOL display, BOOL animate) {
  const ns::Window window(self);
  const base::DoubleRect from = window.frame(), to = objc::fromNative(frame);
  // The time follows "NSWindowResizeTime", which a user can set: GNUstep
  // raises on one that is not above 0 and never ends one that is endless,
  // so a window that could not slide goes into place at once.
  const double seconds = animate == NO || from == to ? 0 : window.animationResizeTime(to);
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    window.setFrame(to, display != NO);
    return;
  }
  objc::AutoreleasePool pool;
  const objc::Ref owned = ns::Animation::make(slideClass(), 1.0);
  const ns::Animation animation(owned.get());
  animation.setDuration(seconds);
  animation.setAnimationBlockingMode(ns::AnimationBlocking);
  Slide slide{self, from, to, from.size != to.size};
  objc::setIvarPointer(owned.get(), kSlideIvar, &slide);
  struct Forget {
    id animation;
    ~Forget() { objc::setIvarPointer(animation, kSlideIvar, nullptr); }
  } forget{owned.get()};
  animation.startAnimation();
  // In place, also when the last step fell short of the end.
  if (window.frame() != to) moveOn(slide, to);
}

}  // namespace

void installBlockingWindowSlides() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  objc::addOrReplaceMethod(objc::classNamed("NSWindow"), "setFrame:display:animate:", &setFrameSliding);
}

}  // namespace macos
