// A shielding-level window with a see-through background appears exactly
// where it is placed, on the display it is placed on.
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "NotificationCounter.h"
#include "RunLoop.h"
#include "ScreenGrab.h"
#include "macos/AlphaShape.h"
#include "macos/DisplayServices.h"
#include "macos/Displays.h"
#include "objc/ClassBuilder.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

#include <string>

namespace macos {
namespace {

using objc::NSRect;
using objc::send;
using skelby::test::Pixel;

constexpr unsigned long kBorderless = 0, kBuffered = 2;
constexpr unsigned long kCompositeCopy = 1, kCompositeSourceOver = 2;
constexpr double kRadius = 12;

id color(const char* name) { return send(objc::classObject("NSColor"), name); }

// Clears the whole view, then fills a black rounded rectangle.
void drawRoundedShape(id self, SEL, NSRect) {
  const NSRect bounds = send<NSRect>(self, "bounds");
  id context = send(objc::classObject("NSGraphicsContext"), "currentContext");
  send<void, unsigned long>(context, "setCompositingOperation:", kCompositeCopy);
  send<void>(color("clearColor"), "set");
  send<void, NSRect>(objc::classObject("NSBezierPath"), "fillRect:", bounds);
  send<void, unsigned long>(context, "setCompositingOperation:", kCompositeSourceOver);
  send<void>(color("blackColor"), "set");
  id path = send<id, NSRect, double, double>(objc::classObject("NSBezierPath"),
                                             "bezierPathWithRoundedRect:xRadius:yRadius:", bounds, kRadius, kRadius);
  send<void>(path, "fill");
}

void fillWhite(id self, SEL, NSRect) {
  send<void>(color("whiteColor"), "set");
  send<void, NSRect>(objc::classObject("NSBezierPath"), "fillRect:", send<NSRect>(self, "bounds"));
}

objc::Ref makeWindow(const NSRect& frame, const char* viewClass, long level, bool opaque) {
  objc::Ref window = objc::Ref::adopt(send<id, NSRect, unsigned long, unsigned long, BOOL>(
      send(objc::classObject("NSWindow"), "alloc"), "initWithContentRect:styleMask:backing:defer:", frame, kBorderless,
      kBuffered, NO));
  send<void, BOOL>(window.get(), "setReleasedWhenClosed:", NO);
  send<void, long>(window.get(), "setLevel:", level);
  send<void, BOOL>(window.get(), "setOpaque:", opaque);
  send<void, BOOL>(window.get(), "setHasShadow:", NO);
  if (!opaque) send<void, id>(window.get(), "setBackgroundColor:", color("clearColor"));
  objc::Ref view = objc::Ref::adopt(send<id, NSRect>(send(objc::classObject(viewClass), "alloc"), "initWithFrame:",
                                                     objc::makeRect(0, 0, frame.size.width, frame.size.height)));
  send<void, id>(window.get(), "setContentView:", view.get());
  send<void, id>(window.get(), "orderFront:", nil);
  send<void>(window.get(), "display");
  return window;
}

bool notBlack(Pixel p) { return !skelby::test::isBlack(p); }

class window_on_display : public skelby::test::DisplayLayoutTest {
 protected:
  void SetUp() override {
    send(objc::classObject("NSApplication"), "sharedApplication");
    DisplayLayoutTest::SetUp();
    objc::ClassBuilder("SKRoundedShapeView", "NSView").method("drawRect:", &drawRoundedShape).build();
    objc::ClassBuilder("SKWhiteView", "NSView").method("drawRect:", &fillWhite).build();
  }
  static std::string drawTypes() { return std::string("v@:") + objc::kNSRectEncoding; }
  objc::AutoreleasePool pool_;
};

TEST_F(window_on_display, black_shape_appears_at_the_top_centre_of_display_two_only) {
  const DisplayLayout& layout = currentDisplayLayout();
  const DisplayInfo& second = layout.displays.at(1);
  const DisplayInfo& first = layout.displays.at(0);
  constexpr int kWidth = 200, kHeight = 40;
  const int left = static_cast<int>(second.frame.x() + (second.frame.width() - kWidth) / 2);
  const int top = static_cast<int>(second.frame.y());
  auto nativeFrame = [&](double x, double y, double w, double h) { return objc::makeRect(x, layout.rootHeight - y - h, w, h); };

  // White backdrops on both displays, so that anything see-through shows white.
  objc::Ref backdropTwo = makeWindow(nativeFrame(left - 50, top, kWidth + 100, kHeight + 50), "SKWhiteView", 0, true);
  objc::Ref backdropOne =
      makeWindow(nativeFrame(left - 50 - first.frame.width(), top, kWidth + 100, kHeight + 50), "SKWhiteView", 0, true);
  objc::Ref notch = makeWindow(nativeFrame(left, top, kWidth, kHeight), "SKRoundedShapeView", CGShieldingWindowLevel(), false);
  skelby::test::runLoopFor(std::chrono::milliseconds(300));
  applyAlphaShape(notch.get());
  skelby::test::runLoopFor(std::chrono::milliseconds(300));

  EXPECT_EQ(send<NSRect>(notch.get(), "frame"), nativeFrame(left, top, kWidth, kHeight));
  id secondScreen = send<id, unsigned long>(send(objc::classObject("NSScreen"), "screens"), "objectAtIndex:", 1ul);
  EXPECT_EQ(send(notch.get(), "screen"), secondScreen);

  const auto image = skelby::test::grabScreen(0, 0, static_cast<int>(layout.rootWidth), kHeight + 40);
  const int inside = image.count(left + kRadius, top, kWidth - 2 * kRadius, kHeight, &skelby::test::isBlack);
  EXPECT_EQ(inside, static_cast<int>((kWidth - 2 * kRadius) * kHeight)) << "the shape's body is black";
  EXPECT_EQ(image.count(left - 1, top, 1, kHeight + 1, &skelby::test::isBlack), 0) << "nothing left of the frame";
  EXPECT_EQ(image.count(left + kWidth, top, 1, kHeight + 1, &skelby::test::isBlack), 0) << "nothing right of it";
  EXPECT_EQ(image.count(left, top + kHeight, kWidth, 1, &skelby::test::isBlack), 0) << "nothing below it";
  EXPECT_TRUE(notBlack(image.at(left, top))) << "the transparent corner shows what lies beneath";
  EXPECT_TRUE(notBlack(image.at(left + kWidth - 1, top + kHeight - 1)));
  EXPECT_EQ(image.count(left - static_cast<int>(first.frame.width()), top, kWidth, kHeight, &skelby::test::isBlack), 0)
      << "nothing at the same place on the first display";
  if (::testing::Test::HasFailure()) image.writePpm((skelby::test::testRoot().string() + "/../window_on_display.ppm").c_str());
}

}  // namespace
}  // namespace macos

namespace macos {
namespace {

TEST_F(window_on_display, moving_to_another_display_changes_its_screen_and_says_so) {
  skelby::test::NotificationCounter screenChanges("NSWindowDidChangeScreenNotification");
  id screens = send(objc::classObject("NSScreen"), "screens");
  const NSRect first = send<NSRect>(send<id, unsigned long>(screens, "objectAtIndex:", 0ul), "frame");
  const NSRect second = send<NSRect>(send<id, unsigned long>(screens, "objectAtIndex:", 1ul), "frame");

  objc::Ref window = makeWindow(objc::makeRect(second.origin.x + 100, second.origin.y + 100, 300, 200), "SKWhiteView", 0, true);
  skelby::test::runLoopFor(std::chrono::milliseconds(200));
  EXPECT_EQ(screenChanges.count(), 0) << "a new window has not changed screens";

  send<void, NSRect, BOOL>(window.get(), "setFrame:display:",
                                  objc::makeRect(first.origin.x + 100, first.origin.y + 100, 300, 200), YES);
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return screenChanges.count() > 0; }, std::chrono::seconds(3)));
  EXPECT_EQ(screenChanges.lastObject(), window.get());
  id firstScreen = send<id, unsigned long>(screens, "objectAtIndex:", 0ul);
  EXPECT_EQ(send(window.get(), "screen"), firstScreen);

  send<void, NSRect, BOOL>(window.get(), "setFrame:display:",
                                  objc::makeRect(first.origin.x + 200, first.origin.y + 100, 300, 200), YES);
  skelby::test::runLoopFor(std::chrono::milliseconds(200));
  EXPECT_EQ(screenChanges.count(), 1) << "a move within the display is no change of screen";
}

}  // namespace
}  // namespace macos
