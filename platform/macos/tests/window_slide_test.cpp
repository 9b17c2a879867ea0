// A window's animated frame change returns once the window has slid into
// place, nothing goes on moving it afterwards, and it takes its pixels along.
#include "macos/WindowSlide.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/BezierPath.h"
#include "objc/ns/Color.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <limits>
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

int& drawings() {
  static int count = 0;
  return count;
}

Class recordingWindowClass() {
  static Class cls =
      objc::ClassBuilder("SkelbyTestSlidingWindow", "NSWindow").method("setFrame:display:", &recordingSetFrame).build();
  return cls;
}

// The time GNUstep answers for a slide, whatever its settings: from a
// resize time stored by a user, any number can come.
double& answeredResizeTime() {
  static double seconds = 0;
  return seconds;
}

double answerResizeTime(id, SEL, objc::NSRect) { return answeredResizeTime(); }

Class timedWindowClass() {
  static Class cls = objc::ClassBuilder("SkelbyTestTimedSlidingWindow", "SkelbyTestSlidingWindow")
                         .method("animationResizeTime:", &answerResizeTime)
                         .build();
  return cls;
}

void fillRed(id self, SEL, objc::NSRect) {
  ++drawings();
  ns::Color::red().set();
  ns::BezierPath::fillRect(ns::View(self).bounds());
}

Class redViewClass() {
  static Class cls = objc::ClassBuilder("SkelbyTestRedView", "NSView").method("drawRect:", &fillRed).build();
  return cls;
}

// A shown window 120 x 20 points with a red view, at `frame` (native
// coordinates), its drawings and frames counted from then on.
class window_slide : public ::testing::Test {
 protected:
  void show(const base::DoubleRect& frame) {
    ns::Application::shared();
    installBlockingWindowSlides();
    recordingWindowClass();
    owned_ = ns::Window::make(frame, ns::WindowStyleMaskBorderless, false, timedWindowClass());
    view_ = ns::View::make(base::DoubleRect(0, 0, frame.width(), frame.height()), redViewClass());
    window().setContentView(ns::View(view_.get()));
    window().orderFront();
    window().display();
    drawings() = 0;
    framesSet().clear();
  }
  void SetUp() override { answeredResizeTime() = 0.2 / 150; }
  void TearDown() override {
    if (owned_) window().close();
  }
  ns::Window window() const { return ns::Window(owned_.get()); }

 private:
  objc::Ref owned_, view_;
};

TEST_F(window_slide, an_animated_frame_change_returns_with_the_window_slid_into_place) {
  show({100, 300, 120, 20});
  const base::DoubleRect target(700, 300, 120, 20);
  window().setFrame(target, true, true);
  EXPECT_EQ(window().frame(), target);
  ASSERT_GE(framesSet().size(), 2u) << "through frames on the way, before the call returned";
  EXPECT_GT(framesSet().front().x(), 100);
  EXPECT_LT(framesSet().front().x(), 700);
  EXPECT_EQ(framesSet().back(), target);
}

// A window that slides to another place takes its pixels along: it is drawn
// again only when its size changes on the way.
TEST_F(window_slide, a_window_is_drawn_again_on_the_way_only_when_its_size_changes) {
  show({100, 300, 120, 20});
  window().setFrame(base::DoubleRect(700, 300, 120, 20), true, true);
  EXPECT_GE(framesSet().size(), 2u);
  EXPECT_EQ(drawings(), 0) << "moved along";
  window().setFrame(base::DoubleRect(700, 300, 400, 60), true, true);
  EXPECT_GT(drawings(), 0) << "grown on the way";
}

TEST_F(window_slide, a_change_without_animation_or_to_the_same_frame_is_made_at_once) {
  show({100, 300, 120, 20});
  window().setFrame(base::DoubleRect(100, 300, 120, 20), true, true);
  window().setFrame(base::DoubleRect(500, 300, 120, 20), true, false);
  EXPECT_EQ(framesSet(), (std::vector<base::DoubleRect>{{100, 300, 120, 20}, {500, 300, 120, 20}}));
}

// GNUstep refuses a slide's time that is not above 0, with an exception in
// the middle of the caller's work, and would go on for ever with an infinite
// one: from such a time the window goes into place at once.
TEST_F(window_slide, a_time_no_slide_can_take_puts_the_window_in_place_at_once) {
  const struct {
    const char* what;
    double seconds;
  } cases[] = {
      {"none", 0},
      {"below none", -0.0},
      {"negative", -4},
      {"not a number", std::numeric_limits<double>::quiet_NaN()},
      {"endless", std::numeric_limits<double>::infinity()},
  };
  show({100, 300, 120, 20});
  double x = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answeredResizeTime() = c.seconds;
    framesSet().clear();
    x += 50;
    const base::DoubleRect target(x, 300, 120, 20);
    EXPECT_NO_THROW(window().setFrame(target, true, true));
    EXPECT_EQ(framesSet(), std::vector<base::DoubleRect>{target});
  }
}

}  // namespace
}  // namespace macos
