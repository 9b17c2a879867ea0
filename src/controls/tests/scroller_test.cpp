// The overlay scroll bar in a real window: the one-time installation of its
// track drawing (on the class library's scroller class only), tracks left
// out, the fade on the scheduler's driven clock with real pointer and button
// input, and the system's style followed live from the desktop's setting.
#include "RunAlone.h"
#include "ControlsWindow.h"

#include "DesktopSettings.h"
#include "controls/NSScroller.h"
#include "corvane/MainLoop.h"
#include "corvane/ManualClock.h"
#include "corvane/ScrollBar.h"
#include "objc/ns/Scroller.h"
#include "objc/ns/View.h"

#include <algorithm>

namespace controls {
namespace {

using AppKit::NSScrollerStyleValue;
using skelby::test::Pixel;
using skelby::test::ScreenImage;

const crv::Color kContent = crv::Color::rgb(200, 30, 30);
constexpr const char* kTrackSelector = "drawKnobSlotInRect:highlight:";

class Scroller : public controls_test::ControlsWindow {
 protected:
  void SetUp() override {
    storeDesktopOverlay(true);
    ControlsWindow::SetUp();
    content = addPlainCanvas({0, 0, 200, 200}, kContent);
  }

  // The desktop's scroll bar setting.
  void storeDesktopOverlay(bool overlay) { desktop.store("overlay-scrolling", overlay); }

  // A vertical scroll bar lying over the content's right edge, opened.
  std::shared_ptr<NSScroller> addScroller(NSScrollerStyleValue style, int left = 185) {
    auto scroller = window->add<NSScroller>(base::IntRect{left, 0, 15, 200});
    scroller->styleChanged = [this] { ++styleChanges; };
    scroller->setStyle(style);
    scroller->open();
    return scroller;
  }

  static double alphaOf(const crv::Control& control) { return ns::View(control.native()).alphaValue(); }

  // The column of pixels down the middle of a view's lower half (where the
  // track lies below a knob resting at the top).
  std::vector<Pixel> trackColumn(id view) const {
    const auto frame = ns::View(view).frame();
    const int x = screenX(static_cast<int>(frame.x()) + 7);
    std::vector<Pixel> column;
    const ScreenImage shot = skelby::test::grabScreen(x, screenY(100), 1, 60);
    for (int y = 0; y < 60; ++y) column.push_back(shot.at(x, shot.top() + y));
    return column;
  }

  skelby::test::DesktopSettings desktop;
  std::shared_ptr<crv::Canvas> content;
  int styleChanges = 0;
};

// The track drawing goes onto the class library's scroller class alone:
// AppKit's own scrollers, and the class's views that belong to no overlay
// scroll bar, keep drawing their tracks.
TEST_F(Scroller, installing_the_track_drawing_leaves_every_other_scrollers_track_alone) {
  Class appkit = objc::classNamed("NSScroller");
  const IMP appkitTrack = class_getMethodImplementation(appkit, objc::sel(kTrackSelector));
  const objc::Ref plain = ns::View::make(base::DoubleRect(0, 0, 15, 200), appkit);
  ns::View(window->contentView()).addSubview(ns::View(plain.get()));
  ns::View(plain.get()).setFrame({300, 0, 15, 200});
  ns::Scroller(plain.get()).setEnabled(true);
  auto libraryBar = window->add<crv::ScrollBar>(base::IntRect{250, 0, 15, 200});
  show();
  drawn(*libraryBar);
  const auto plainBefore = trackColumn(plain.get());
  const auto libraryBefore = trackColumn(libraryBar->native());

  // The track drawing, installed by an earlier case, stays for the process.
  if (NSScroller::hacked()) return skelby::test::runCurrentTestAlone("the track drawing not yet installed");
  auto scroller = addScroller(NSScrollerStyleValue::legacyWithoutTrack);
  ASSERT_TRUE(NSScroller::hacked());
  Class library = objc::classNamed("CRVScroller");
  EXPECT_EQ(class_getMethodImplementation(appkit, objc::sel(kTrackSelector)), appkitTrack)
      << "AppKit's own drawing is not replaced";
  EXPECT_NE(class_getMethodImplementation(library, objc::sel(kTrackSelector)), appkitTrack);
  EXPECT_EQ(class_getMethodImplementation(library, objc::sel("drawOpaqueKnobSlotInRect:highlight:")), appkitTrack)
      << "the class's own drawing stays reachable";
  EXPECT_FALSE(objc::respondsTo(plain.get(), "drawOpaqueKnobSlotInRect:highlight:"));

  // A second scroll bar installs nothing again.
  const IMP installed = class_getMethodImplementation(library, objc::sel(kTrackSelector));
  auto second = addScroller(NSScrollerStyleValue::legacy, 100);
  EXPECT_EQ(class_getMethodImplementation(library, objc::sel(kTrackSelector)), installed);

  ns::View(plain.get()).setNeedsDisplay(true);
  libraryBar->Invalidate();
  drawn(*libraryBar);
  EXPECT_EQ(trackColumn(plain.get()), plainBefore) << "AppKit's scroller keeps its track";
  EXPECT_EQ(trackColumn(libraryBar->native()), libraryBefore) << "a plain class-library scroll bar keeps its track";
  EXPECT_EQ(trackColumn(second->native()), libraryBefore) << "the legacy style draws the track";
}

TEST_F(Scroller, without_its_track_the_content_shows_through) {
  auto scroller = addScroller(NSScrollerStyleValue::legacy);
  show();
  drawn(*scroller);
  const auto withTrack = trackColumn(scroller->native());
  EXPECT_EQ(std::count(withTrack.begin(), withTrack.end(), controls_test::pixelOf(kContent)), 0);

  // Only the scroll bar draws again: what lies behind its missing track too.
  scroller->setStyle(NSScrollerStyleValue::legacyWithoutTrack);
  EXPECT_FALSE(scroller->shouldDrawTrack());
  EXPECT_FALSE(scroller->overlaysContent());
  drawn(*scroller);
  const auto column = trackColumn(scroller->native());
  EXPECT_EQ(std::count(column.begin(), column.end(), controls_test::pixelOf(kContent)), 60)
      << "below the knob only the content";
}

TEST_F(Scroller, styles_set_the_flags_and_each_assignment_is_announced) {
  auto scroller = addScroller(NSScrollerStyleValue::overlay);
  EXPECT_EQ(styleChanges, 2) << "the assignment, then the Open's own";
  struct Case {
    NSScrollerStyleValue style;
    bool overlays, track;
  };
  for (const Case& c : {Case{NSScrollerStyleValue::legacy, false, true}, Case{NSScrollerStyleValue::overlay, true, false},
                        Case{NSScrollerStyleValue::legacyWithoutTrack, false, false},
                        Case{NSScrollerStyleValue::followSystem, true, false},  // the desktop prefers overlay
                        Case{NSScrollerStyleValue{9}, true, false}}) {
    styleChanges = 0;
    scroller->styleSet(c.style);
    EXPECT_EQ(scroller->styleGet(), c.style);
    EXPECT_EQ(scroller->overlaysContent(), c.overlays) << static_cast<int>(c.style);
    EXPECT_EQ(scroller->shouldDrawTrack(), c.track) << static_cast<int>(c.style);
    EXPECT_EQ(styleChanges, 1);
  }
  styleChanges = 0;
  scroller->setStyle(NSScrollerStyleValue::overlay);
  scroller->setStyle(NSScrollerStyleValue::overlay);
  EXPECT_EQ(styleChanges, 2) << "also when the style is unchanged";
}

// The fade, stepped by the driven clock; opacity changes at once, the fade
// itself is the animator's.
TEST_F(Scroller, fades_two_seconds_after_the_last_flash_and_waits_for_a_held_button) {
  auto scroller = addScroller(NSScrollerStyleValue::overlay);
  show();
  crv::ManualClock clock(crv::mainScheduler(), crv::mainScheduler().clock().nowMs());
  clock.advance(2000);
  ASSERT_TRUE(eventually([&] { return alphaOf(*scroller) == 0; })) << "the Open's flash fades";

  scroller->setValue(30);
  EXPECT_EQ(alphaOf(*scroller), 1);
  clock.advance(1500);
  scroller->setMaximum(200);  // restarts the countdown
  clock.advance(1999);
  EXPECT_EQ(alphaOf(*scroller), 1);
  EXPECT_TRUE(scroller->fadePending());
  clock.advance(1);
  EXPECT_FALSE(scroller->fadePending());
  EXPECT_TRUE(eventually([&] { return alphaOf(*scroller) == 0; }));
  EXPECT_EQ(pixelOnceItIs(*content, 192, 150, controls_test::pixelOf(kContent)), controls_test::pixelOf(kContent))
      << "faded out: the content shows where the scroll bar was";

  // Shown again while fading out: the fade stops.
  scroller->flash();
  clock.advance(2000);
  scroller->setValue(31);
  EXPECT_EQ(alphaOf(*scroller), 1);
  skelby::test::runLoopFor(std::chrono::milliseconds(600));
  EXPECT_EQ(alphaOf(*scroller), 1);
  scroller->setValue(30);
  clock.advance(2000);
  ASSERT_TRUE(eventually([&] { return alphaOf(*scroller) == 0; }));

  // Unchanged values do nothing at all.
  scroller->setValue(30);
  scroller->setMaximum(200);
  EXPECT_EQ(alphaOf(*scroller), 0);
  EXPECT_FALSE(scroller->fadePending());

  // A held mouse button (anywhere) keeps it shown; the fade follows the release.
  skelby::test::pointerTo(screenX(*content, 50), screenY(*content, 50));
  scroller->flash();
  skelby::test::buttonDown();
  clock.advance(2000);
  clock.advance(2000);
  EXPECT_EQ(alphaOf(*scroller), 1);
  EXPECT_TRUE(scroller->fadePending());
  skelby::test::buttonUp();
  clock.advance(2000);
  EXPECT_TRUE(eventually([&] { return alphaOf(*scroller) == 0; }));
}

TEST_F(Scroller, the_pointer_shows_it_and_a_click_flashes_it_and_still_scrolls) {
  auto scroller = addScroller(NSScrollerStyleValue::overlay);
  int changes = 0;
  scroller->ValueChanged = [&] { ++changes; };
  show();
  crv::ManualClock clock(crv::mainScheduler(), crv::mainScheduler().clock().nowMs());
  clock.advance(2000);
  ASSERT_TRUE(eventually([&] { return alphaOf(*scroller) == 0; }));

  // In: opaque, with no countdown; out: the countdown starts.
  skelby::test::pointerTo(screenX(*scroller, 7), screenY(*scroller, 100));
  EXPECT_TRUE(eventually([&] { return alphaOf(*scroller) == 1; }));
  EXPECT_FALSE(scroller->fadePending());
  skelby::test::pointerTo(screenX(*content, 50), screenY(*content, 50));
  EXPECT_TRUE(eventually([&] { return scroller->fadePending(); }));
  clock.advance(2000);
  EXPECT_TRUE(eventually([&] { return alphaOf(*scroller) == 0; }));

  // A click on the track below the knob: shown, and scrolled down as the
  // class library's scroll bar does it.
  skelby::test::clickAt(screenX(*scroller, 7), screenY(*scroller, 150));
  EXPECT_TRUE(eventually([&] { return changes > 0; }));
  EXPECT_GT(scroller->value(), 0);
  EXPECT_EQ(alphaOf(*scroller), 1);
}

TEST_F(Scroller, legacy_styles_never_fade_and_come_back_when_switched_to) {
  auto scroller = addScroller(NSScrollerStyleValue::overlay);
  crv::ManualClock clock(crv::mainScheduler(), crv::mainScheduler().clock().nowMs());
  clock.advance(2000);
  ASSERT_TRUE(eventually([&] { return alphaOf(*scroller) == 0; }));
  scroller->setStyle(NSScrollerStyleValue::legacy);
  EXPECT_EQ(alphaOf(*scroller), 1) << "the style's flash makes it opaque again";
  scroller->flash();
  clock.advance(10000);
  EXPECT_EQ(alphaOf(*scroller), 1);

  // An empty range is never shown, and its changes do not flash.
  scroller->setStyle(NSScrollerStyleValue::overlay);
  clock.advance(2000);
  ASSERT_TRUE(eventually([&] { return alphaOf(*scroller) == 0; }));
  scroller->setMaximum(0);
  scroller->flash();
  EXPECT_EQ(alphaOf(*scroller), 0);
}

TEST_F(Scroller, closing_ends_the_countdown_and_the_style_following) {
  auto scroller = addScroller(NSScrollerStyleValue::overlay);
  crv::ManualClock clock(crv::mainScheduler(), crv::mainScheduler().clock().nowMs());
  EXPECT_TRUE(scroller->fadePending());
  scroller->close();
  EXPECT_FALSE(scroller->fadePending());
  clock.advance(5000);
  EXPECT_EQ(alphaOf(*scroller), 1);
  scroller->setStyle(NSScrollerStyleValue::followSystem);
  styleChanges = 0;
  NSScroller::scrollerStyleChangedHandler();
  EXPECT_EQ(styleChanges, 0) << "a closed scroll bar is no longer registered";
}

// The user changes the desktop's setting: every scroll bar that follows the
// system applies its style again, once; the others stay as they are.
TEST_F(Scroller, following_scroll_bars_switch_live_when_the_desktop_setting_changes) {
  storeDesktopOverlay(false);
  auto following = addScroller(NSScrollerStyleValue::followSystem);
  int fixedChanges = 0;
  auto fixed = addScroller(NSScrollerStyleValue::overlay, 100);
  fixed->styleChanged = [&] { ++fixedChanges; };
  auto unusual = addScroller(NSScrollerStyleValue{7}, 60);
  int unusualChanges = 0;
  unusual->styleChanged = [&] { ++unusualChanges; };
  show();
  ASSERT_FALSE(following->overlaysContent());
  ASSERT_TRUE(following->shouldDrawTrack());
  styleChanges = 0;

  storeDesktopOverlay(true);
  ASSERT_TRUE(eventually([&] { return styleChanges > 0; }));
  EXPECT_TRUE(following->overlaysContent());
  EXPECT_FALSE(following->shouldDrawTrack());
  settle();
  EXPECT_EQ(styleChanges, 1);
  EXPECT_EQ(fixedChanges, 0);
  EXPECT_EQ(unusualChanges, 0) << "a style outside the four does not follow the system";
}

}  // namespace
}  // namespace controls
