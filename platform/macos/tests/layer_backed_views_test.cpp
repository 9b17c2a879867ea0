// A view that wants a layer draws its content at its alpha value over what
// lies behind it; other views keep drawing opaque.
#include "RunLoopUntil.h"
#include "ScreenGrab.h"
#include "macos/LayerBackedViews.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace macos {
namespace {

using objc::NSRect;
using objc::send;
using skelby::test::Pixel;

constexpr unsigned long kBorderless = 0, kBuffered = 2;
constexpr int kLeft = 300, kTop = 200;

id color(const char* name) { return send(objc::classObject("NSColor"), name); }

void fillBounds(id view, const char* colorName) {
  send<void>(color(colorName), "set");
  send<void, NSRect>(objc::classObject("NSBezierPath"), "fillRect:", send<NSRect>(view, "bounds"));
}
void fillBlue(id self, SEL, NSRect) { fillBounds(self, "blueColor"); }
void fillRed(id self, SEL, NSRect) { fillBounds(self, "redColor"); }
BOOL opaque(id, SEL) { return YES; }

Class viewClass(const char* name, void (*draw)(id, SEL, NSRect)) {
  return objc::ClassBuilder(name, "NSView").method("drawRect:", draw).method("isOpaque", &opaque).build();
}

id makeView(Class cls, const NSRect& frame) {
  return send<id, NSRect>(send(reinterpret_cast<id>(cls), "alloc"), "initWithFrame:", frame);
}

class layer_backed_views : public ::testing::Test {
 protected:
  void SetUp() override {
    send(objc::classObject("NSApplication"), "sharedApplication");
    installLayerBackedViews();
    window = objc::Ref::adopt(send<id, NSRect, unsigned long, unsigned long, BOOL>(
        send(objc::classObject("NSWindow"), "alloc"), "initWithContentRect:styleMask:backing:defer:",
        objc::makeRect(0, 0, 200, 100), kBorderless, kBuffered, NO));
    send<void, BOOL>(window.get(), "setReleasedWhenClosed:", NO);
    id content = send(window.get(), "contentView");
    background = makeView(viewClass("SkelbyTestBlueView", &fillBlue), objc::makeRect(0, 0, 200, 100));
    send<void, id>(content, "addSubview:", background);
    red = makeView(viewClass("SkelbyTestRedView", &fillRed), objc::makeRect(50, 25, 100, 50));
    send<void, id>(background, "addSubview:", red);
    // The X root is 1600 high: the window's top-left corner lands at kLeft, kTop.
    send<void, objc::NSPoint>(window.get(), "setFrameTopLeftPoint:", objc::NSPoint{kLeft, 1600 - kTop});
    send<void, id>(window.get(), "orderFront:", nil);
  }
  void TearDown() override {
    send<void>(red, "release");
    send<void>(background, "release");
    send<void>(window.get(), "close");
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
  objc::Ref window;
  id background = nil;
  id red = nil;
};

TEST_F(layer_backed_views, content_is_drawn_at_the_alpha_value_and_redrawn_when_it_changes) {
  EXPECT_EQ(send<BOOL>(red, "wantsLayer"), NO);
  send<void, double>(red, "setAlphaValue:", 0.5);
  // The view is drawn opaque: at first, and after a redraw of its own.
  ASSERT_EQ(middle({255, 0, 0}), (Pixel{255, 0, 0}));
  send<void, objc::BOOL>(red, "setNeedsDisplay:", YES);
  skelby::test::runLoopFor(std::chrono::milliseconds(100));
  EXPECT_EQ(middle({255, 0, 0}), (Pixel{255, 0, 0})) << "without a layer GNUstep draws the view opaque";

  send<void, BOOL>(red, "setWantsLayer:", YES);
  EXPECT_EQ(send<BOOL>(red, "wantsLayer"), YES);
  EXPECT_STREQ(class_getName(send<Class>(red, "class")), "SkelbyTestRedView") << "the view keeps its class's name";
  EXPECT_TRUE(objc::isKindOf(red, "SkelbyTestRedView"));
  const Pixel half = middle({128, 0, 127}, 3);
  EXPECT_NEAR(half.red, 128, 3);
  EXPECT_EQ(half.green, 0);
  EXPECT_NEAR(half.blue, 127, 3);

  send<void, double>(red, "setAlphaValue:", 0.0);  // no explicit redraw asked for
  EXPECT_EQ(middle({0, 0, 255}), (Pixel{0, 0, 255})) << "transparent: the background shows";
  send<void, double>(red, "setAlphaValue:", 1.0);
  EXPECT_EQ(middle({255, 0, 0}), (Pixel{255, 0, 0}));

  send<void, double>(red, "setAlphaValue:", 0.0);
  send<void, BOOL>(red, "setWantsLayer:", NO);
  EXPECT_EQ(middle({255, 0, 0}), (Pixel{255, 0, 0})) << "without its layer the view is opaque again";
  EXPECT_EQ(object_getClass(red), objc::classNamed("SkelbyTestRedView"));
}

TEST_F(layer_backed_views, updating_the_layer_is_answered) {
  send<void, BOOL>(red, "setWantsLayer:", YES);
  send<void>(red, "updateLayer");
  send<void>(background, "updateLayer");
  EXPECT_EQ(send<BOOL>(background, "wantsLayer"), NO);
}

}  // namespace
}  // namespace macos
