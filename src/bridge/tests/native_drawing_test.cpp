/*
 * Tests native drawing into the class library's graphics objects. beginNSDrawing makes a native
 * context current over a Graphics object with a chosen origin. It returns false if it is called
 * again over that same object. endNSDrawing brings back the context that was current before.
 * Native fills and images drawn in between land in the picture's pixels and stay inside its clip.
 * Colour conversion, native drawing inside a canvas's Paint, and attributed strings built from
 * text, font and colour are checked too.
 */
#include "RunLoopUntil.h"
#include "ScreenGrab.h"
#include "bridge/NativeDrawing.h"
#include "bridge/ValueConversion.h"

#include "corvane/ApplicationObject.h"
#include "corvane/Canvas.h"
#include "corvane/Graphics.h"
#include "corvane/Picture.h"
#include "corvane/WindowObject.h"
#include "objc/NativeGeometry.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/Font.h"
#include "objc/ns/GraphicsContext.h"
#include "objc/ns/Resources.h"
#include "objc/ns/TextStyle.h"

#include <gtest/gtest.h>

#include <chrono>

extern "C" void NSRectFill(objc::NSRect rect);

namespace {

constexpr crv::Color kRed = crv::Color::rgb(255, 0, 0);
constexpr crv::Color kGreen = crv::Color::rgb(0, 255, 0);
constexpr crv::Color kBlue = crv::Color::rgb(0, 0, 255);

// Wraps the bridge's native colour so the test can call set() on it, making it the fill colour for
// NSRectFill.
ns::Color asNativeColor(crv::Color color) { return ns::Color(bridge::NSColor(color)); }
id currentNativeContext() { return ns::GraphicsContext::current().get(); }

// Native drawing needs GNUstep's drawing back end, which the running
// application loads.
struct NativeDrawing : testing::Test {
  crv::Application application;
  objc::AutoreleasePool pool;
  void SetUp() override { application.start(); }
};

TEST_F(NativeDrawing, colour_fills_land_in_the_graphics_the_right_way_up) {
  struct Case {
    bridge::DrawingOrigin origin;
    int filledRow, clearRow;
  };
  // TopLeft puts native y 0 at the picture's first row and BottomLeft at its last. A one-row fill
  // at y 0 therefore lands in row 0 or in row 3 of the 4 x 4 picture.
  for (const Case c : {Case{bridge::DrawingOrigin::TopLeft, 0, 3}, Case{bridge::DrawingOrigin::BottomLeft, 3, 0}}) {
    crv::Picture picture(4, 4);
    ASSERT_TRUE(bridge::beginNSDrawing(picture.graphics(), c.origin));
    asNativeColor(kRed).set();
    NSRectFill(objc::makeRect(0, 0, 4, 1));
    bridge::endNSDrawing(picture.graphics());
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(picture.pixel(x, c.filledRow), kRed) << c.filledRow << " x " << x;
      // The opposite row must stay clear, which shows which end the origin was placed at.
      EXPECT_EQ(picture.pixel(x, c.clearRow), crv::kClear) << c.filledRow << " x " << x;
    }
  }
}

TEST_F(NativeDrawing, keeps_the_graphics_clip_and_gives_back_its_state) {
  crv::Picture picture(4, 4);
  crv::Graphics& g = picture.graphics();
  g.SaveState();
  // Clips to the left two columns before native drawing starts; the full 4 x 4 fill must stay
  // inside that clip.
  g.ClipToRectangle(0, 0, 2, 4);
  ASSERT_TRUE(bridge::beginNSDrawing(g, bridge::DrawingOrigin::TopLeft));
  asNativeColor(kRed).set();
  NSRectFill(objc::makeRect(0, 0, 4, 4));
  bridge::endNSDrawing(g);
  g.RestoreState();
  // x 1 lies inside the clip and is red; x 2 lies outside and stays clear.
  EXPECT_EQ(picture.pixel(1, 2), kRed);
  EXPECT_EQ(picture.pixel(2, 2), crv::kClear);

  // The graphics object draws in its own coordinates again.
  g.setDrawingColor(kBlue);
  // After RestoreState the clip is gone, so column 3 can be filled, and the fill lands in row 3,
  // not row 0.
  g.FillRectangle(3, 3, 1, 1);
  EXPECT_EQ(picture.pixel(3, 3), kBlue);
  EXPECT_EQ(picture.pixel(3, 0), crv::kClear);
}

TEST_F(NativeDrawing, native_images_draw_into_the_graphics) {
  crv::Picture source(2, 2);
  source.graphics().setDrawingColor(kGreen);
  source.graphics().FillRectangle(0, 0, 2, 2);
  objc::Ref image = source.nativeImage();

  crv::Picture picture(4, 4);
  ASSERT_TRUE(bridge::beginNSDrawing(picture.graphics(), bridge::DrawingOrigin::BottomLeft));
  // With a bottom-left origin, the 2 x 2 image at (1, 1) covers pixels 1 and 2 in each direction.
  // That span is the same from either edge of a 4-pixel picture, so the corner checks hold either
  // way up.
  ns::Image(image.get()).drawOver(base::DoubleRect(1, 1, 2, 2), 1.0);
  bridge::endNSDrawing(picture.graphics());
  EXPECT_EQ(picture.pixel(1, 1), kGreen);
  EXPECT_EQ(picture.pixel(2, 2), kGreen);
  EXPECT_EQ(picture.pixel(0, 0), crv::kClear);
  EXPECT_EQ(picture.pixel(3, 3), crv::kClear);
}

TEST_F(NativeDrawing, a_second_start_over_the_same_graphics_changes_nothing) {
  id before = currentNativeContext();
  crv::Picture picture(2, 2);
  ASSERT_TRUE(bridge::beginNSDrawing(picture.graphics(), bridge::DrawingOrigin::TopLeft));
  id during = currentNativeContext();
  // Starting makes a new native context current, different from the one current before.
  EXPECT_NE(during, before);
  // A second start over the same graphics returns false and keeps the current context, so only the
  // first start is paired with an end.
  EXPECT_FALSE(bridge::beginNSDrawing(picture.graphics(), bridge::DrawingOrigin::TopLeft));
  EXPECT_EQ(currentNativeContext(), during);

  // Another graphics object nests inside.
  crv::Picture other(2, 2);
  // A different graphics object can start inside. Ending it returns to the outer context, not to
  // the one from before both.
  ASSERT_TRUE(bridge::beginNSDrawing(other.graphics(), bridge::DrawingOrigin::TopLeft));
  bridge::endNSDrawing(other.graphics());
  EXPECT_EQ(currentNativeContext(), during);

  bridge::endNSDrawing(picture.graphics());
  EXPECT_EQ(currentNativeContext(), before);
}

TEST_F(NativeDrawing, pattern_colours_read_as_what_they_paint) {
  crv::Picture tile(2, 2);
  tile.graphics().setDrawingColor(kBlue);
  tile.graphics().FillRectangle(0, 0, 2, 2);
  objc::Ref image = tile.nativeImage();
  id pattern = ns::Color::withPatternImage(image.get()).get();
  ASSERT_NE(pattern, nil);
  // A pattern colour converts to the single colour its tile paints.
  EXPECT_EQ(objc::guarded([&] { return bridge::corvaneColorFromNSColor(pattern); }), kBlue);
  // The conversion picture starts clear for every colour.
  crv::Picture clearTile(2, 2);
  objc::Ref clearImage = clearTile.nativeImage();
  EXPECT_EQ(bridge::corvaneColorFromNSColor(ns::Color::withPatternImage(clearImage.get()).get()), crv::kClear);
}

// Native drawing inside a canvas's Paint reaches the screen with the rest.
TEST_F(NativeDrawing, inside_a_paint_reaches_the_screen) {
  auto window = crv::makeWindow<crv::Window>(crv::Window::Options{});
  window->setBounds(base::IntRect{200, 200, 60, 40});
  auto canvas = window->add<crv::Canvas>(base::IntRect{0, 0, 60, 40});
  bool began = false;
  // One Paint does both a Graphics fill and a native fill. The screen should show blue everywhere,
  // then red over the left 30 of the 60 columns.
  canvas->Paint = [&](crv::Graphics& g) {
    g.setDrawingColor(kBlue);
    g.FillRectangle(0, 0, 60, 40);
    began = bridge::beginNSDrawing(g, bridge::DrawingOrigin::TopLeft);
    // If starting fails, nothing native is drawn, and the red-half check below fails.
    if (!began) return;
    asNativeColor(kRed).set();
    NSRectFill(objc::makeRect(0, 0, 30, 40));
    bridge::endNSDrawing(g);
  };
  window->Show();
  // Waits until Paint has run, then a further 100 ms so the frame reaches the screen before it is
  // grabbed.
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return began; }));
  skelby::test::runLoopFor(std::chrono::milliseconds(100));
  const auto shot = skelby::test::grabScreen(200, 200, 60, 40);
  // Grab coordinates are screen coordinates: (210, 220) is 10 into the canvas, in the red half,
  // and (250, 220) is 50 in, in the blue half.
  EXPECT_EQ(shot.at(210, 220), (skelby::test::Pixel{255, 0, 0}));
  EXPECT_EQ(shot.at(250, 220), (skelby::test::Pixel{0, 0, 255}));
}

// Fonts need the running application.
TEST_F(NativeDrawing, attributed_strings_carry_the_font_and_colour) {
  id font = ns::Font::system(13.0).get();
  ASSERT_NE(font, nil);
  // The very colour object passed here must come back from the attributes, as checked below.
  id colour = bridge::NSColor(crv::Color::rgb(255, 0, 0, 0));
  const ns::AttributedString attributed(bridge::NSAttributedString("h\xc3\xa9llo", font, colour));
  ASSERT_TRUE(attributed);
  EXPECT_EQ(attributed.string(), "h\xc3\xa9llo");
  // The length counts the native string's characters, which is fewer than the UTF-8 bytes passed
  // in.
  EXPECT_EQ(attributed.length(), 5UL);
  const ns::Dictionary attributes(attributed.attributesAtIndex(0));
  EXPECT_EQ(attributes.objectForKey("NSFont"), font);
  EXPECT_EQ(attributes.objectForKey("NSColor"), colour);
  // Only font and colour are set, so no paragraph style attribute is added.
  EXPECT_EQ(attributes.objectForKey("NSParagraphStyle"), nil);

  // The colour argument can be left out, and empty text still gives a valid attributed string.
  const ns::AttributedString empty(bridge::NSAttributedString("", font));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.length(), 0UL);
}

}  // namespace
