// The wallpaper-tint concealer on a real window. GNUstep draws no title-bar
// effect view, so the box behind the title bar is never made: the concealer
// manages the window's background alone and says so once in the system log.
#include "RunAlone.h"
#include "WindowFixture.h"
#include "corvane/NonVisualControl.h"
#include "kit/LaunchSetup.h"
#include "objc/ns/Window.h"
#include "objc/ns/Color.h"
#include "objc/ns/Box.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "services/TKWallpaperConcealer.h"
#include "services/tkNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>

namespace services {
namespace {

double redOf(id colour) { return ns::Color(colour).usingColorSpaceName("NSCalibratedRGBColorSpace").components().red; }

using skelby::test::runLoopUntil;

class wallpaper_concealer : public test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    Pelkit::adoptSystemVersion({11, 0, 0});  // the systems that tint
  }
  double backgroundRed() const {
    return redOf(ns::Window(window->native()).backgroundColor());
  }
  bool isMain() const { return ns::Window(window->native()).isMainWindow(); }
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
  ns::Window(window->native()).makeMainWindow();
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
  const std::size_t lines = occurrences(log, "TKWallpaperConcealer.toolbarBackground Unable to find the NSVisualEffectView");
  // The line is said once per run: an earlier case of this process may have said it.
  if (lines == 0) return skelby::test::runCurrentTestAlone("the missing title-bar line, once per run");
  EXPECT_EQ(lines, 1u) << log;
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
  ns::Window(other->native()).makeMainWindow();
  ns::Window(window->native()).makeMainWindow();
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
    const ns::View frameView = ns::View(window->contentView()).superview();
    ASSERT_TRUE(frameView);
    // Each view is kept by its superview once added.
    const objc::Ref container = newView("NSTitlebarContainerView", {0, 0, 400, 28});
    const objc::Ref titlebar = newView("NSTitlebarView", {0, 0, 400, 28});
    const objc::Ref effectView = newView("NSVisualEffectView", {0, 2, 400, 26});
    frameView.addSubview(ns::View(container.get()));
    ns::View(container.get()).addSubview(ns::View(titlebar.get()));
    ns::View(titlebar.get()).addSubview(ns::View(effectView.get()));
    titlebarView = titlebar.get();
    effect = effectView.get();
  }
  static objc::Ref newView(const char* className, const base::DoubleRect& frame) {
    return ns::View::make(frame, objc::ClassBuilder(className, "NSView").build());
  }
  // The box: the view just below the effect view in the title-bar view.
  id box() const {
    const ns::Array siblings = ns::View(titlebarView).subviews();
    if (siblings.count() != 2) return nil;
    id below = siblings.objectAt(0);
    return objc::isKindOf(below, "NSBox") ? below : nil;
  }
  bool boxHidden() const { return ns::View(box()).isHidden(); }

  id effect = nil;
  id titlebarView = nil;
};

TEST_F(wallpaper_concealer_titlebar, box_behind_the_title_bar_is_shown_and_filled_only_while_concealing) {
  TKWallpaperConcealer::setConcealmentActive(true);
  ::testing::internal::CaptureStderr();
  auto concealer = TKWallpaperConcealer::place(*window);
  ns::Window(window->native()).makeMainWindow();
  concealer->update();
  ASSERT_NE(box(), nil) << "the box goes below the effect view, in its superview";
  EXPECT_EQ(ns::View(box()).frame(), ns::View(effect).frame());
  EXPECT_EQ(ns::View(box()).autoresizingMask(), 26UL) << "width and height follow the title bar, pinned to its top";
  EXPECT_FALSE(boxHidden());
  EXPECT_NEAR(redOf(ns::Box(box()).fillColor()), 0.985, 1e-6);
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
  objc::Ref red = objc::Ref::retain(ns::Color::calibratedRGB({1, 0, 0, 1}).get());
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

// The concealer messages its box again when it goes, so it keeps the box
// alive itself rather than trusting the superview to.
TEST_F(wallpaper_concealer_titlebar, the_concealer_owns_its_box_even_when_the_title_bar_lets_go) {
  auto concealer = TKWallpaperConcealer::place(*window);
  objc::Ref red = objc::Ref::retain(ns::Color::calibratedRGB({1, 0, 0, 1}).get());
  concealer->setToolbarBackgroundNSColor(objc::handleOf(red.get()));
  ns::View made;
  {
    // The lists of subviews looked through hold the box until drained.
    objc::AutoreleasePool rebuild;
    made = ns::View(box());
    ASSERT_TRUE(made);
    made.removeFromSuperview();  // the title bar is rebuilt without it
  }
  EXPECT_EQ(made.retainCount(), 1UL) << "the concealer's own retain";
  window->removeControl(*concealer);
  concealer.reset();  // sends the box removeFromSuperviewWithoutNeedingDisplay and lets go
  EXPECT_EQ(box(), nil);
}

}  // namespace
}  // namespace services
