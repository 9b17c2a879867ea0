// A window's animated frame change returns once the window has slid into
// place: nothing goes on moving it afterwards.
#include "macos/WindowSlide.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace macos {
namespace {

// Every frame the window was given, as GNUstep sets them.
std::vector<base::DoubleRect>& framesSet() {
  static std::vector<base::DoubleRect> frames;
  return frames;
}

void recordingSetFrame(id self, SEL selector, objc::NSRect frame, BOOL display) {
  framesSet().push_back(objc::fromNative(frame));
  objc::sendSuper<void, objc::NSRect, BOOL>(self, objc::classNamed("NSWindow"), selector, frame, display);
}

Class recordingWindowClass() {
  static Class cls =
      objc::ClassBuilder("SkelbyTestSlidingWindow", "NSWindow").method("setFrame:display:", &recordingSetFrame).build();
  return cls;
}

TEST(window_slide, an_animated_frame_change_returns_with_the_window_slid_into_place) {
  ns::Application::shared();
  installBlockingWindowSlides();
  const objc::Ref owned =
      ns::Window::make(base::DoubleRect(100, 300, 120, 20), ns::WindowStyleMaskBorderless, false, recordingWindowClass());
  const ns::Window window(owned.get());
  window.orderFront();
  framesSet().clear();
  const base::DoubleRect target(700, 300, 120, 20);
  window.setFrame(target, true, true);
  EXPECT_EQ(window.frame(), target);
  ASSERT_GE(framesSet().size(), 2u) << "through frames on the way, before the call returned";
  EXPECT_GT(framesSet().front().x(), 100);
  EXPECT_LT(framesSet().front().x(), 700);
  EXPECT_EQ(framesSet().back(), target);
  window.close();
}

TEST(window_slide, a_change_without_animation_or_to_the_same_frame_is_made_at_once) {
  ns::Application::shared();
  installBlockingWindowSlides();
  const objc::Ref owned =
      ns::Window::make(base::DoubleRect(100, 300, 120, 20), ns::WindowStyleMaskBorderless, false, recordingWindowClass());
  const ns::Window window(owned.get());
  window.orderFront();
  framesSet().clear();
  window.setFrame(base::DoubleRect(100, 300, 120, 20), true, true);
  window.setFrame(base::DoubleRect(500, 300, 120, 20), true, false);
  EXPECT_EQ(framesSet(), (std::vector<base::DoubleRect>{{100, 300, 120, 20}, {500, 300, 120, 20}}));
  window.close();
}

}  // namespace
}  // namespace macos
