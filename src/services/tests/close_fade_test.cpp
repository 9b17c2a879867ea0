// Closing a window that carries the close fade: the window stays, fades out
// over 0.3 s and then closes for real.
#include "WindowFixture.h"
#include "macos/NativeBlocks.h"
#include "macos/NativeTimingFunction.h"
#include "macos/NativeXWindow.h"
#include "macos/ViewAnimation.h"
#include "macos/XQueries.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/AnimationContext.h"
#include "objc/ns/UserDefaults.h"
#include "objc/ns/Window.h"
#include "objc/Strings.h"
#include "services/NSWindowCloseAnimation.h"

#include "corvane/NonVisualControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include <X11/Xatom.h>

namespace services {
namespace {

using namespace std::chrono_literals;
using skelby::test::runLoopUntil;
using Clock = std::chrono::steady_clock;

class close_fade : public test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    fade = crv::placeNonVisual<NSWindowCloseAnimation>(*window);
    // What a window carrying the fade does in its close handler.
    window->CancelClose = [this](crv::Window::CloseCause cause) {
      ++closeRequests;
      if (cause == crv::Window::CloseCause::Window && fade->shouldAnimate()) {
        fade->animate();
        return true;
      }
      return false;
    };
  }
  double alpha() const { return ns::Window(window->native()).alphaValue(); }

  std::shared_ptr<NSWindowCloseAnimation> fade;
  int closeRequests = 0;
};

// The curve of every timing function set on an animation grouping while the
// object lives.
class TimingFunctionsSet {
 public:
  TimingFunctionsSet() : contextClass_((macos::installViewAnimation(), objc::classNamed("NSAnimationContext"))) {
    Method method = class_getInstanceMethod(contextClass_, objc::sel("setTimingFunction:"));
    original_ = method_getImplementation(method);
    types_ = method_getTypeEncoding(method);
    objc::addOrReplaceMethod(contextClass_, "setTimingFunction:", &record);
  }
  TimingFunctionsSet(const TimingFunctionsSet&) = delete;
  TimingFunctionsSet& operator=(const TimingFunctionsSet&) = delete;
  ~TimingFunctionsSet() {
    class_replaceMethod(contextClass_, objc::sel("setTimingFunction:"), original_, types_);
    last_.reset();
  }
  const std::optional<macos::TimingCurve>& last() const { return last_; }

 private:
  static void record(id self, SEL selector, id function) {
    last_ = macos::curveOf(function);
    objc::functionCast<void (*)(id, SEL, id)>(original_)(self, selector, function);
  }
  Class contextClass_;
  const char* types_ = nullptr;
  static inline IMP original_ = nullptr;
  static inline std::optional<macos::TimingCurve> last_;
};

TEST_F(close_fade, close_fades_the_window_out_then_closes_it) {
  const auto asked = Clock::now();
  EXPECT_FALSE(window->Close()) << "the first close becomes the fade";
  EXPECT_FALSE(window->IsClosed());
  ASSERT_TRUE(runLoopUntil([&] { return alpha() > 0 && alpha() < 1; })) << "the window fades on screen";
  EXPECT_FALSE(window->IsClosed());
  ASSERT_TRUE(runLoopUntil([&] { return window->IsClosed(); }));
  EXPECT_GE(Clock::now() - asked, 300ms);
  EXPECT_EQ(closeRequests, 2);
  EXPECT_FALSE(ns::Window(window->native()).isVisible()) << "the native window is closed for real";
  EXPECT_EQ(application.WindowCount(), 0) << "nor listed among the open windows";
}

// The fade eases out as the home platform's default curve does.
TEST_F(close_fade, the_fade_follows_the_default_curve) {
  TimingFunctionsSet timing;
  EXPECT_FALSE(window->Close());
  ASSERT_TRUE(timing.last());
  const macos::TimingCurve expected = *macos::namedTimingCurve("default");
  EXPECT_DOUBLE_EQ(timing.last()->x1, expected.x1);
  EXPECT_DOUBLE_EQ(timing.last()->y1, expected.y1);
  EXPECT_DOUBLE_EQ(timing.last()->x2, expected.x2);
  EXPECT_DOUBLE_EQ(timing.last()->y2, expected.y2);
  ASSERT_TRUE(runLoopUntil([&] { return window->IsClosed(); }));
}

// A compositing manager shows a window as translucent as its opacity
// property says: the fade reaches it there, step by step.
TEST_F(close_fade, the_fade_reaches_a_compositor_as_the_windows_opacity) {
  const macos::NativeXWindow target = macos::nativeXWindowOf(window->native());
  ASSERT_NE(target.display, nullptr);
  const auto opacityNow = [&]() -> long {
    const std::vector<long> value =
        macos::longProperty(target.display, target.window, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
    return value.size() == 1 ? static_cast<long>(static_cast<unsigned long>(value[0]) & 0xFFFFFFFFUL) : -1;  // none: opaque
  };
  EXPECT_FALSE(window->Close());
  EXPECT_TRUE(runLoopUntil([&] {
    const long now = opacityNow();
    return now > 0 && now < 0xFFFFFFFFL;
  })) << "part of the way transparent";
  ASSERT_TRUE(runLoopUntil([&] { return window->IsClosed(); }));
}

TEST_F(close_fade, with_animations_off_the_window_closes_at_once) {
  objc::AutoreleasePool inner;
  ns::UserDefaults::standard().setBool(true, "animationDisabledForThisApplication");
  EXPECT_TRUE(window->Close());
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(closeRequests, 1);
}

TEST_F(close_fade, hidden_window_closes_at_once) {
  window->Hide();
  EXPECT_FALSE(fade->shouldAnimate());
  EXPECT_TRUE(window->Close());
  EXPECT_TRUE(window->IsClosed());
}

TEST_F(close_fade, quitting_closes_the_window_at_once) {
  application.Quit();
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(closeRequests, 1);
}

// Ctrl+, typed as the preferences window faded out showed it again, and the
// fade's end closed it all the same: a window shown again stays, opaque.
TEST_F(close_fade, a_window_shown_again_while_it_fades_stays_opaque) {
  EXPECT_FALSE(window->Close());
  ASSERT_TRUE(runLoopUntil([&] { return alpha() > 0 && alpha() < 1; })) << "the window fades";
  window->Show();
  EXPECT_EQ(alpha(), 1.0);
  // A grouping begun now completes after the fade's would have: its
  // completion is the sign that the fade's has run.
  bool later = false;
  ns::AnimationContext::beginGrouping();
  objc::Ref marker = macos::makeCompletionBlock([&] { later = true; });
  ns::AnimationContext::current().setCompletionHandler(marker.get());
  ns::AnimationContext::endGrouping();
  ASSERT_TRUE(runLoopUntil([&] { return later; }));
  EXPECT_FALSE(window->IsClosed());
  EXPECT_EQ(closeRequests, 1);
  EXPECT_EQ(alpha(), 1.0);
  EXPECT_TRUE(ns::Window(window->native()).isVisible());

  // Closed again, it fades and closes.
  EXPECT_FALSE(window->Close());
  ASSERT_TRUE(runLoopUntil([&] { return window->IsClosed(); }));
  EXPECT_EQ(closeRequests, 3);
}

TEST_F(close_fade, second_close_during_the_fade_closes_the_window_once) {
  EXPECT_FALSE(window->Close());
  skelby::test::runLoopFor(100ms);
  EXPECT_FALSE(window->Close()) << "still fading: a second fade starts";
  ASSERT_TRUE(runLoopUntil([&] { return window->IsClosed(); }));
  skelby::test::runLoopFor(400ms);  // the later completion finds the window gone
  EXPECT_EQ(closeRequests, 3);
}

}  // namespace
}  // namespace services
