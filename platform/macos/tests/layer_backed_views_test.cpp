// A view that wants a layer draws its content at its alpha value over what
// lies behind it; other views keep drawing opaque.
#include "RunLoopUntil.h"
#include "ScreenGrab.h"
#include "macos/LayerBackedViews.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/BezierPath.h"
#include "objc/ns/Color.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace macos {
namespace {

using objc::NSRect;
using skelby::test::Pixel;

constexpr int kLeft = 300, kTop = 200;

void fillBounds(id view, ns::Color color) {
  color.set();
  ns::BezierPath::fillRect(ns::View(view).bounds());
}
void fillBlue(id self, SEL, NSRect) { fillBounds(self, ns::Color::blue()); }
void fillRed(id self, SEL, NSRect) { fillBounds(self, ns::Color::red()); }
BOOL opaque(id, SEL) { return YES; }

Class viewClass(const char* name, void (*draw)(id, SEL, NSRect)) {
  return objc::ClassBuilder(name, "NSView").method("drawRect:", draw).method("isOpaque", &opaque).build();
}

class layer_backed_views : public ::testing::Test {
 protected:
  void SetUp() override {
    ns::Application::shared();
    installLayerBackedViews();
    windowRef = ns::Window::make(base::DoubleRect(0, 0, 200, 100), ns::WindowStyleMaskBorderless);
    window = ns::Window(windowRef.get());
    backgroundRef = ns::View::make(base::DoubleRect(0, 0, 200, 100), viewClass("SkelbyTestBlueView", &fillBlue));
    background = ns::View(backgroundRef.get());
    window.contentView().addSubview(background);
    redRef = ns::View::make(base::DoubleRect(50, 25, 100, 50), viewClass("SkelbyTestRedView", &fillRed));
    red = ns::View(redRef.get());
    background.addSubview(red);
    // The X root is 1600 high: the window's top-left corner lands at kLeft, kTop.
    window.setFrameTopLeftPoint({kLeft, 1600 - kTop});
    window.orderFront();
  }
  void TearDown() override {
    redRef.reset();
    backgroundRef.reset();
    window.close();
  }

  // The pixel in the middle of the red view once the window shows `expected`
  // there (each channel within `tolerance`), or as it is when the generous
  // deadline passes.
  static Pixel middle(Pixel expected, int tolerance = 0) {
    Pixel seen;
    skelby::test::runLoopUntil([&] {
      seen = skelby::test::grabScreen(kLeft + 100, kTop + 50, 1, 1).at(kLeft + 100, kTop + 50);
      return std::abs(seen.red - expected.red) <= tolerance && std::abs(seen.green - expected.green) <= tolerance &&
             std::abs(seen.blue - expected.blue) <= tolerance;
    });
    return seen;
  }

  objc::AutoreleasePool pool;
  objc::Ref windowRef, backgroundRef, redRef;
  ns::Window window;
  ns::View background, red;
};

TEST_F(layer_backed_views, content_is_drawn_at_the_alpha_value_and_redrawn_when_it_changes) {
  EXPECT_FALSE(red.wantsLayer());
  red.setAlphaValue(0.5);
  // The view is drawn opaque: at first, and after a redraw of its own.
  ASSERT_EQ(middle({255, 0, 0}), (Pixel{255, 0, 0}));
  red.setNeedsDisplay(true);
  skelby::test::runLoopFor(std::chrono::milliseconds(100));
  EXPECT_EQ(middle({255, 0, 0}), (Pixel{255, 0, 0})) << "without a layer GNUstep draws the view opaque";

  red.setWantsLayer(true);
  EXPECT_TRUE(red.wantsLayer());
  // What the view answers to -class itself, not the runtime's record of it.
  EXPECT_STREQ(class_getName(red.answeredClass()), "SkelbyTestRedView")
      << "the view keeps its class's name";
  EXPECT_TRUE(red.isKindOf("SkelbyTestRedView"));
  const Pixel half = middle({128, 0, 127}, 3);
  EXPECT_NEAR(half.red, 128, 3);
  EXPECT_EQ(half.green, 0);
  EXPECT_NEAR(half.blue, 127, 3);

  red.setAlphaValue(0.0);  // no explicit redraw asked for
  EXPECT_EQ(middle({0, 0, 255}), (Pixel{0, 0, 255})) << "transparent: the background shows";
  red.setAlphaValue(1.0);
  EXPECT_EQ(middle({255, 0, 0}), (Pixel{255, 0, 0}));

  red.setAlphaValue(0.0);
  red.setWantsLayer(false);
  EXPECT_EQ(middle({255, 0, 0}), (Pixel{255, 0, 0})) << "without its layer the view is opaque again";
  EXPECT_EQ(object_getClass(red.get()), objc::classNamed("SkelbyTestRedView"));
}

TEST_F(layer_backed_views, updating_the_layer_is_answered) {
  red.setWantsLayer(true);
  red.updateLayer();
  background.updateLayer();
  EXPECT_FALSE(background.wantsLayer());
}

}  // namespace
}  // namespace macos
