#include "NSWindowCloseAnimation.h"

#include "NativeAnimation.h"

#include "corvane/WindowObject.h"
#include "kit/LaunchSetup.h"
#include "macos/KeyboardAfterClose.h"
#include "macos/ViewAnimation.h"
#include "objc/ns/AnimationContext.h"
#include "objc/ns/Window.h"

namespace services {

bool NSWindowCloseAnimation::shouldAnimate() const {
  const crv::Window* window = parentWindow();
  if (window == nullptr || !window->Visible() || animated) return false;
  return Pelkit::animationUse();
}

void NSWindowCloseAnimation::animate() {
  crv::Window* window = parentWindow();
  if (window == nullptr) return;
  objc::AutoreleasePool pool;
  useViewAnimation();
  ns::AnimationContext::beginGrouping();
  const ns::AnimationContext context = ns::AnimationContext::current();
  context.setDuration(0.3);
  context.setTimingFunction(timingFunctionNamed("default"));
  // The block keeps the control reachable only weakly: a window closed
  // meanwhile takes its control with it, and the completion then does nothing.
  std::weak_ptr<crv::Control> weakSelf = crv::Control::weak_from_this();
  objc::Ref block = macos::makeCompletionBlock([weakSelf, stops = stops_] {
    auto self = std::static_pointer_cast<NSWindowCloseAnimation>(weakSelf.lock());
    if (self && self->stops_ == stops) self->animatinoComplete();
  });
  context.setCompletionHandler(block.get());
  ns::Window(window->native()).animator().setAlphaValue(0.0);
  ns::AnimationContext::endGrouping();
  // What is typed while the window fades is for the window that takes the
  // keyboard next: a shortcut typed right after Escape acts.
  macos::passTheKeyboardOn(window->native(), [weakSelf] {
    if (auto self = std::static_pointer_cast<NSWindowCloseAnimation>(weakSelf.lock())) self->stopFading();
  });
}

void NSWindowCloseAnimation::stopFading() {
  ++stops_;
  crv::Window* window = parentWindow();
  if (window == nullptr) return;
  macos::removeViewAnimations(window->native());
  ns::Window(window->native()).setAlphaValue(1.0);
}

void NSWindowCloseAnimation::animatinoComplete() {
  crv::Window* window = parentWindow();
  if (window == nullptr) return;
  animated = true;
  window->Close();
}

}  // namespace services
