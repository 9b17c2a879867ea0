// The wallpaper-tint concealer on a real window. GNUstep draws no title-bar
// effect view, so the box behind the title bar is never made: the concealer
// manages the window's background alone and says so once in the system log.
#include "WindowFixture.h"
#include "corvane/NonVisualControl.h"
#include "kit/LaunchSetup.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "services/TKWallpaperConcealer.h"
#include "services/tkNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>

namespace services {
namespace {

using skelby::test::runLoopUntil;

class wallpaper_concealer : public test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    Pelkit::operatingSystemisAtLeastBigSur = true;  // the systems that tint
  }
  double backgroundRed() const {
    id colour = objc::send(window->native(), "backgroundColor");
    id rgb = objc::send(colour, "colorUsingColorSpaceName:", objc::nsString("NSCalibratedRGBColorSpace"));
    return objc::send<double>(rgb, "redComponent");
  }
  bool isMain() const { return objc::send<signed char>(window->native(), "isMainWindow") != 0; }
};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(wallpaper_concealer, main_window_gets_the_grey_background_while_concealment_is_on) {
  TKWallpaperConcealer::setConcealmentActive(true);
  ::testing::internal::CaptureStderr();
  auto concealer = TKWallpaperConcealer::place(*window);
  objc::send<void>(window->native(), "makeMainWindow");
  ASSERT_TRUE(isMain());
  int updates = 0;
  concealer->updated = [&] { ++updates; };
  concealer->update();
  concealer->update();
  EXPECT_TRUE(concealer->blockWallpaperTinting);
  EXPECT_NE(concealer->preferredToolbarNSColor, 0u);
  EXPECT_NEAR(backgroundRed(), 0.96, 1e-6);
  EXPECT_EQ(updates, 2);

  TKWallpaperConcealer::setConcealmentActive(false);
  EXPECT_FALSE(concealer->blockWallpaperTinting);
  EXPECT_EQ(concealer->preferredToolbarNSColor, 0u);
  EXPECT_EQ(updates, 3) << "switching concealment updates every open concealer";
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(occurrences(log, "TKWallpaperConcealer.toolbarBackground Unable to find the NSVisualEffectView"), 1u)
      << log;
}

TEST_F(wallpaper_concealer, forced_window_is_concealed_whatever_the_switch) {
  auto concealer = TKWallpaperConcealer::place(*window);
  concealer->setForceForThisWindow(true);
  concealer->update();
  EXPECT_TRUE(concealer->blockWallpaperTinting);
  EXPECT_NEAR(backgroundRed(), 0.96, 1e-6);
}

TEST_F(wallpaper_concealer, appearance_change_on_the_bus_updates_it) {
  auto concealer = TKWallpaperConcealer::place(*window);
  int updates = 0;
  concealer->updated = [&] { ++updates; };
  tkNotificationCenter::send("app.appearanceChanged");
  EXPECT_EQ(updates, 0);
  ASSERT_TRUE(runLoopUntil([&] { return updates == 1; }));
}

TEST_F(wallpaper_concealer, window_that_becomes_main_is_updated_by_the_notification) {
  auto concealer = TKWallpaperConcealer::place(*window);
  int updates = 0;
  concealer->updated = [&] { ++updates; };
  auto other = shownWindow();
  objc::send<void>(other->native(), "makeMainWindow");
  objc::send<void>(window->native(), "makeMainWindow");
  ASSERT_TRUE(runLoopUntil([&] { return updates >= 2; })) << updates;
  other->Close();
}

TEST_F(wallpaper_concealer, concealer_placed_by_a_window_layout_hears_appearance_changes) {
  auto concealer = crv::placeNonVisual<TKWallpaperConcealer>(*window);
  int updates = 0;
  concealer->updated = [&] { ++updates; };
  tkNotificationCenter::send("app.appearanceChanged");
  ASSERT_TRUE(runLoopUntil([&] { return updates == 1; }));
}

// A window drawn with the title-bar views the concealer looks for: a title-bar
// container in the frame view, holding a title-bar view, holding an effect
// view. GNUstep has none of these, so the test makes them.
class wallpaper_concealer_titlebar : public wallpaper_concealer {
 protected:
  void SetUp() override {
    wallpaper_concealer::SetUp();
    id frameView = objc::send(window->contentView(), "superview");
    ASSERT_NE(frameView, nil);
    id container = newView("NSTitlebarContainerView", objc::makeRect(0, 0, 400, 28));
    id titlebar = newView("NSTitlebarView", objc::makeRect(0, 0, 400, 28));
    effect = newView("NSVisualEffectView", objc::makeRect(0, 2, 400, 26));
    objc::send<void>(frameView, "addSubview:", container);
    objc::send<void>(container, "addSubview:", titlebar);
    objc::send<void>(titlebar, "addSubview:", effect);
    titlebarView = titlebar;
  }
  static id newView(const char* className, const objc::NSRect& frame) {
    Class cls = objc::ClassBuilder(className, "NSView").build();
    id view = objc::send(objc::send(cls, "alloc"), "initWithFrame:", frame);
    return objc::send(view, "autorelease");  // kept by its superview
  }
  // The box: the view just below the effect view in the title-bar view.
  id box() const {
    id siblings = objc::send(titlebarView, "subviews");
    if (objc::send<unsigned long>(siblings, "count") != 2) return nil;
    id below = objc::send(siblings, "objectAtIndex:", 0UL);
    return objc::isKindOf(below, "NSBox") ? below : nil;
  }
  static double redOf(id colour) {
    id rgb = objc::send(colour, "colorUsingColorSpaceName:", objc::nsString("NSCalibratedRGBColorSpace"));
    return objc::send<double>(rgb, "redComponent");
  }
  bool boxHidden() const { return objc::send<signed char>(box(), "isHidden") != 0; }

  id effect = nil;
  id titlebarView = nil;
};

TEST_F(wallpaper_concealer_titlebar, box_behind_the_title_bar_is_shown_and_filled_only_while_concealing) {
  TKWallpaperConcealer::setConcealmentActive(true);
  ::testing::internal::CaptureStderr();
  auto concealer = TKWallpaperConcealer::place(*window);
  objc::send<void>(window->native(), "makeMainWindow");
  concealer->update();
  ASSERT_NE(box(), nil) << "the box goes below the effect view, in its superview";
  EXPECT_EQ(objc::send<objc::NSRect>(box(), "frame"), objc::send<objc::NSRect>(effect, "frame"));
  EXPECT_EQ(objc::send<unsigned long>(box(), "autoresizingMask"), 26UL);
  EXPECT_FALSE(boxHidden());
  EXPECT_NEAR(redOf(objc::send(box(), "fillColor")), 0.985, 1e-6);
  EXPECT_EQ(concealer->toolbarBackgroundNSColor(), concealer->preferredToolbarNSColor);

  TKWallpaperConcealer::setConcealmentActive(false);
  EXPECT_TRUE(boxHidden());
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("Unable to find the NSVisualEffectView"),
            std::string::npos);
}

TEST_F(wallpaper_concealer_titlebar, assigned_toolbar_colour_holds_the_box_until_cleared) {
  auto concealer = TKWallpaperConcealer::place(*window);
  int updates = 0;
  concealer->updated = [&] { ++updates; };
  objc::Ref red = objc::Ref::retain(objc::send(objc::classNamed("NSColor"), "redColor"));
  concealer->setToolbarBackgroundNSColor(objc::handleOf(red.get()));
  ASSERT_NE(box(), nil);
  EXPECT_FALSE(boxHidden());
  EXPECT_EQ(updates, 1);
  concealer->update();  // not concealing, but the assigned colour owns the box
  EXPECT_FALSE(boxHidden());
  EXPECT_EQ(concealer->toolbarBackgroundNSColor(), objc::handleOf(red.get()));

  updates = 0;
  concealer->setToolbarBackgroundNSColor(0);
  EXPECT_TRUE(boxHidden());
  EXPECT_EQ(concealer->toolbarBackgroundNSColor(), 0u);
  EXPECT_EQ(updates, 2) << "once by update, once by the assignment";
}

}  // namespace
}  // namespace services
