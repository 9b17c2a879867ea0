// A shielding-level window with a see-through background appears exactly
// where it is placed, on the display it is placed on.
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "NotificationCounter.h"
#include "RunLoopUntil.h"
#include "ScreenGrab.h"
#include "macos/AlphaShape.h"
#include "macos/DisplayServices.h"
#include "macos/Displays.h"
#include "macos/ShapeRuns.h"
#include "objc/ns/Application.h"
#include "objc/ns/BezierPath.h"
#include "objc/ns/Color.h"
#include "objc/ns/GraphicsContext.h"
#include "objc/ns/Screen.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace macos {
namespace {

using skelby::test::Pixel;

// The same radius drives both the drawing and the expected shape, so the two agree.
constexpr double kRadius = 12;

// Clears the whole view, then fills a black rounded rectangle.
void drawRoundedShape(id self, SEL, objc::NSRect) {
  const base::DoubleRect bounds = ns::View(self).bounds();
  const ns::GraphicsContext context = ns::GraphicsContext::current();
  // A copy replaces the alpha as well, so filling with clear makes the background transparent
  // instead of drawing nothing over it. Source-over then blends the shape.
  context.setCompositingOperation(ns::CompositeCopy);
  ns::Color::clear().set();
  ns::BezierPath::fillRect(bounds);
  context.setCompositingOperation(ns::CompositeSourceOver);
  ns::Color::black().set();
  ns::BezierPath::roundedRect(bounds, kRadius, kRadius).fill();
}

// The points of a width by height view that its rounded shape covers at all.
std::vector<base::IntRect> roundedShapeArea(int width, int height) {
  return opaqueRuns(width, height, [&](int x, int y) {
    // The nearest point of the pixel to the centre of the corner's circle
    // (or to itself away from the corners) lies inside the circle.
    const double cx = std::clamp(x + 0.5, kRadius, width - kRadius), cy = std::clamp(y + 0.5, kRadius, height - kRadius);
    const double nx = std::clamp(cx, double(x), x + 1.0), ny = std::clamp(cy, double(y), y + 1.0);
    // For a 200 by 40 view, pixel (0, 0) has its circle centre at (12, 12) and its nearest point
    // at (1, 1), at a distance of about 15.6, so it is left out. Pixel (5, 5) has its nearest
    // point at (6, 6), at about 8.5, so it is kept. Pixel (100, 20) lies away from the corners at
    // distance 0, so it is kept.
    return std::hypot(nx - cx, ny - cy) < kRadius ? 255 : 0;
  });
}

void fillWhite(id self, SEL, objc::NSRect) {
  ns::Color::white().set();
  ns::BezierPath::fillRect(ns::View(self).bounds());
}

// The window has no shadow, and a window that is not opaque gets a clear background, so only the
// view's drawing shows. It is displayed at once and returned as the owning reference.
objc::Ref makeWindow(const base::DoubleRect& frame, Class viewClass, objc::NSInteger level, bool opaque) {
  objc::Ref owner = ns::Window::make(frame, ns::WindowStyleMaskBorderless);
  const ns::Window window(owner.get());
  window.setLevel(level);
  window.setOpaque(opaque);
  window.setHasShadow(false);
  if (!opaque) window.setBackgroundColor(ns::Color::clear().get());
  const objc::Ref view = ns::View::make(base::DoubleRect(0, 0, frame.width(), frame.height()), viewClass);
  window.setContentView(ns::View(view.get()));
  window.orderFront();
  window.display();
  return owner;
}

bool notBlack(Pixel p) { return !skelby::test::isBlack(p); }

class window_on_display : public skelby::test::DisplayLayoutTest {
 protected:
  void SetUp() override {
    ns::Application::shared();
    DisplayLayoutTest::SetUp();
    roundedShapeView_ = objc::ClassBuilder("SKRoundedShapeView", "NSView").method("drawRect:", &drawRoundedShape).build();
    whiteView_ = objc::ClassBuilder("SKWhiteView", "NSView").method("drawRect:", &fillWhite).build();
  }
  Class roundedShapeView_ = Nil, whiteView_ = Nil;
  objc::AutoreleasePool pool_;
};

TEST_F(window_on_display, black_shape_appears_at_the_top_centre_of_display_two_only) {
  const DisplayLayout& layout = currentDisplayLayout();
  const DisplayInfo& second = layout.displays.at(1);
  const DisplayInfo& first = layout.displays.at(0);
  constexpr int kWidth = 200, kHeight = 40;
  // This centres the window on display two. For example, a display at x 1920 that is 2560 wide
  // gives a left of 1920 + 1180 = 3100.
  const int left = static_cast<int>(second.frame.x() + (second.frame.width() - kWidth) / 2);
  const int top = static_cast<int>(second.frame.y());
  // This turns top-down root coordinates into native bottom-up ones. With a root height of 1440, a
  // window 40 high at top 0 gets a native y of 1400.
  auto nativeFrame = [&](double x, double y, double w, double h) {
    return base::DoubleRect(x, layout.rootHeight - y - h, w, h);
  };

  // White backdrops on both displays, so that anything see-through shows white.
  objc::Ref backdropTwo = makeWindow(nativeFrame(left - 50, top, kWidth + 100, kHeight + 50), whiteView_, 0, true);
  // The second backdrop sits at the same place shifted left by the first display's width, which
  // puts it under the spot the final check reads on the first display.
  objc::Ref backdropOne =
      makeWindow(nativeFrame(left - 50 - first.frame.width(), top, kWidth + 100, kHeight + 50), whiteView_, 0, true);
  // The shielding level puts the shape above the level-0 backdrops.
  objc::Ref notch = makeWindow(nativeFrame(left, top, kWidth, kHeight), roundedShapeView_, CGShieldingWindowLevel(), false);
  skelby::test::runLoopFor(std::chrono::milliseconds(300));
  // The shape is applied only after the first wait, once the window has been shown, and the second
  // wait lets it take effect before the grab.
  applyWindowShape(notch.get(), roundedShapeArea(kWidth, kHeight));
  skelby::test::runLoopFor(std::chrono::milliseconds(300));

  // The window must keep the exact frame it was given, with no shift from placement.
  EXPECT_EQ(ns::Window(notch.get()).frame(), nativeFrame(left, top, kWidth, kHeight));
  EXPECT_EQ(ns::Window(notch.get()).screen(), ns::Screen::screens().objectAt(1));

  // The grab spans the whole root width and 40 rows below the shape, so that both displays and the
  // row beneath the frame can be checked.
  const auto image = skelby::test::grabScreen(0, 0, static_cast<int>(layout.rootWidth), kHeight + 40);
  // This skips the 12-point rounded ends: 176 columns by 40 rows, which must give 7040 black
  // pixels.
  const int inside = image.count(left + kRadius, top, kWidth - 2 * kRadius, kHeight, &skelby::test::isBlack);
  EXPECT_EQ(inside, static_cast<int>((kWidth - 2 * kRadius) * kHeight)) << "the shape's body is black";
  // Each column check runs one row taller than the window.
  EXPECT_EQ(image.count(left - 1, top, 1, kHeight + 1, &skelby::test::isBlack), 0) << "nothing left of the frame";
  EXPECT_EQ(image.count(left + kWidth, top, 1, kHeight + 1, &skelby::test::isBlack), 0) << "nothing right of it";
  EXPECT_EQ(image.count(left, top + kHeight, kWidth, 1, &skelby::test::isBlack), 0) << "nothing below it";
  // The corner pixel lies outside the rounded shape, as traced above, so the white backdrop must
  // show there.
  EXPECT_TRUE(notBlack(image.at(left, top))) << "the transparent corner shows what lies beneath";
  EXPECT_TRUE(notBlack(image.at(left + kWidth - 1, top + kHeight - 1)));
  EXPECT_EQ(image.count(left - static_cast<int>(first.frame.width()), top, kWidth, kHeight, &skelby::test::isBlack), 0)
      << "nothing at the same place on the first display";
  // A picture of the grab is written only when something failed.
  if (::testing::Test::HasFailure()) image.writePpm((skelby::test::testRoot().string() + "/../window_on_display.ppm").c_str());
}

}  // namespace
}  // namespace macos

namespace macos {
namespace {

TEST_F(window_on_display, moving_to_another_display_changes_its_screen_and_says_so) {
  skelby::test::NotificationCounter screenChanges("NSWindowDidChangeScreenNotification");
  const ns::Array screens = ns::Screen::screens();
  const base::DoubleRect first = ns::Screen(screens.objectAt(0)).frame();
  const base::DoubleRect second = ns::Screen(screens.objectAt(1)).frame();

  // Here the frame comes straight from the screen's native frame, without going through
  // nativeFrame.
  const objc::Ref owner = makeWindow(base::DoubleRect(second.x() + 100, second.y() + 100, 300, 200), whiteView_, 0, true);
  const ns::Window window(owner.get());
  skelby::test::runLoopFor(std::chrono::milliseconds(200));
  // The counter counts only what arrives after it was created, so zero means showing the window
  // did not post a screen change.
  EXPECT_EQ(screenChanges.count(), 0) << "a new window has not changed screens";

  window.setFrame(base::DoubleRect(first.x() + 100, first.y() + 100, 300, 200), /*display=*/true);
  // The wait ends as soon as a notice arrives, or fails after 3 seconds.
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return screenChanges.count() > 0; }, std::chrono::seconds(3)));
  EXPECT_EQ(screenChanges.lastObject(), window.get());
  EXPECT_EQ(window.screen(), screens.objectAt(0));

  window.setFrame(base::DoubleRect(first.x() + 200, first.y() + 100, 300, 200), /*display=*/true);
  skelby::test::runLoopFor(std::chrono::milliseconds(200));
  // The count is still 1 after a 100-point move within the first display.
  EXPECT_EQ(screenChanges.count(), 1) << "a move within the display is no change of screen";
}

}  // namespace
}  // namespace macos
