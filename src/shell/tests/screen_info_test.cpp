/*
 * Tests TKScreenInfo against the screens supplied by the ShellTest fixture. Each test gets an
 * instance from createWithNSScreen using a handle from screen(n). In the default layout, screen 0
 * is the main display with a menu bar and screen 1 is a second display to its right. The tests
 * cover instance sharing per screen, measurements derived from the layout, fallbacks when a menu
 * bar or optional selector is missing, icon lookup in the display database, and behaviour after a
 * screen leaves the list.
 */
#include "ShellTestSupport.h"
#include "TKScreenInfo.h"
#include "objc/ns/Resources.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

using base::DoubleRect;
using base::DoubleSize;
using shell::test::ShellTest;

class screen_info : public ShellTest {};

TEST_F(screen_info, zero_handle_gives_none) { EXPECT_EQ(TKScreenInfo::createWithNSScreen(0), nullptr); }

// Equal handles share one instance, so the registry grows once per distinct screen, here by two
// for three calls.
TEST_F(screen_info, one_instance_per_live_screen_object) {
  const std::size_t before = TKScreenInfo::registeredCount();
  auto first = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(1)));
  auto again = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(1)));
  auto other = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(0)));
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(TKScreenInfo::registeredCount(), before + 2);

  const TKScreenInfo* old = first.get();
  // Both owners of the screen(1) instance must be released before the registry drops it; resetting
  // only one would leave the count at before + 2.
  first.reset();
  again.reset();
  EXPECT_EQ(TKScreenInfo::registeredCount(), before + 1) << "the gone instance left the registry";
  // After release, a new lookup builds a fresh instance bound to the same screen handle.
  auto fresh = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(1)));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->NSScreenInstance(), objc::handleOf(screen(1)));
  (void)old;
}

TEST_F(screen_info, main_display_measures) {
  auto main = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(0)));
  EXPECT_EQ(main->index(), 0);
  EXPECT_EQ(main->frame(), (base::DoubleRect{0, 0, 1920, 1200}));
  // The visible frame starts 24 points in from the frame's top edge, and that gap is the menu bar
  // height checked next.
  EXPECT_EQ(main->visibleFrame().y(), 24);
  EXPECT_EQ(main->menubarHeight(), 24);
  EXPECT_TRUE(main->hasMenuBar());
  EXPECT_EQ(main->pointSize(), (base::DoubleSize{1920, 1200}));
  EXPECT_EQ(main->systemPhysicalSizeInmm, (base::DoubleSize{600, 375}));
  // 1920 points over 600 mm and 1200 points over 375 mm both give 3.2 points per mm.
  EXPECT_EQ(main->mmToPointRatio(), (base::DoubleSize{3.2, 3.2}));
  EXPECT_EQ(main->calibrationID(), "displayCalibration-10ac-a0c2");
  EXPECT_TRUE(main->isMain());
  EXPECT_FALSE(main->isBuiltIn());
}

// The second display has no menu bar of its own, so it reports the main display's 24. Its backing
// scale of 2 doubles 2560x1440 to 5120x2880, and dpi divides 5120 by the 597 mm width converted to
// inches. The diagonal is sqrt(597² + 336²) ≈ 685.058 mm.
TEST_F(screen_info, second_display_falls_back_to_the_main_menu_bar_and_reports_pixels) {
  auto second = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(1)));
  EXPECT_EQ(second->index(), 1);
  EXPECT_EQ(second->frame(), (base::DoubleRect{1920, 0, 2560, 1440}));
  EXPECT_FALSE(second->hasMenuBar());
  EXPECT_EQ(second->menubarHeight(), 24);
  EXPECT_EQ(second->backingScaleFactor(), 2);
  EXPECT_EQ(second->pixelSize(), (base::DoubleSize{5120, 2880}));
  EXPECT_NEAR(second->dpi().width, 5120 / (597 / 25.4), 1e-9);
  EXPECT_NEAR(second->diagonalinmm(), 685.0584, 1e-3);
  EXPECT_EQ(second->vendorNumber(), 0x610u);
  EXPECT_EQ(second->modelNumber(), 0xae22u);
}

// Without the optional selectors, the name falls back to a generic label, the insets are empty and
// the safe frame equals the visible frame.
TEST_F(screen_info, older_system_without_optional_selectors) {
  auto main = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(0)));
  EXPECT_EQ(main->name(), "External Display");
  EXPECT_EQ(main->safeAreaInsets(), (base::DoubleEdgeInsets{}));
  EXPECT_FALSE(main->hasNotch());
  EXPECT_EQ(main->safeFrame(), main->visibleFrame());
}

class notched_laptop : public ShellTest {
  std::string layoutJson() const override { return skelby::test::kNotchedLaptopLayout; }
};

TEST_F(notched_laptop, built_in_display_with_housing_and_computer_icon) {
  auto laptop = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(0)));
  EXPECT_EQ(laptop->name(), "Built-in Notched Display");
  EXPECT_TRUE(laptop->isBuiltIn());
  EXPECT_TRUE(laptop->hasNotch());
  EXPECT_EQ(laptop->safeAreaInsets().top, 32);
  EXPECT_EQ(laptop->menubarHeight(), 37);
  // The computer's own picture, whatever the display database says.
  objc::AutoreleasePool pool;
  id computer = ns::Image::named("NSImageNameComputer").get();
  // The computer image is looked up under a second name only when the first lookup returns nil.
  if (computer == nil) computer = ns::Image::named("NSComputer").get();
  ASSERT_NE(computer, nil);
  EXPECT_EQ(objc::objectOf(laptop->displayIcon()), computer);
}

TEST_F(screen_info, display_icons_come_from_the_shipped_database) {
  objc::AutoreleasePool pool;
  auto main = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(0)));
  auto second = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(1)));
  // Vendor 10ac is listed with a picture of its own; model a0c2 is not.
  std::string error = "untouched";
  EXPECT_NE(main->graphicPath(error).find("DisplayIcons/display-wide.png"), std::string::npos);
  // A missing product sets error but still yields the vendor's picture, so graphicPath succeeds.
  EXPECT_EQ(error, "Can't find the product \"a0c2\" in \"10ac\".");
  EXPECT_NE(main->displayIcon(), 0u);
  // Vendor 610, model ae22: the product's preview picture.
  error = "untouched";
  EXPECT_NE(second->graphicPath(error).find("display-wide.png"), std::string::npos);
  // When the product is found, error is left as it was.
  EXPECT_EQ(error, "untouched");
  const objc::Handle icon = second->displayIcon();
  ASSERT_NE(icon, 0u);
  EXPECT_GT(ns::Image(objc::objectOf(icon)).size().width, 0);
}

TEST_F(screen_info, screen_gone_from_the_list_describes_the_main_display) {
  auto unplugged = TKScreenInfo::createWithNSScreen(objc::handleOf(screen(1)));
  // The new layout has one display, so screen 1 leaves the list. The held instance then reports
  // the main display's index and geometry, but keeps the physical size stored earlier.
  skelby::test::useDisplayLayout(R"({"displays": [
    {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "physicalSize": {"width": 600, "height": 375},
     "menuBarHeight": 24, "vendorNumber": 4268, "modelNumber": 41154}]})");
  ASSERT_NE(objc::handleOf(screen(0)), unplugged->NSScreenInstance()) << "no longer in the screen list";
  EXPECT_EQ(unplugged->index(), 0);
  EXPECT_EQ(unplugged->frame(), (base::DoubleRect{0, 0, 1920, 1200}));
  EXPECT_EQ(unplugged->visibleFrame().y(), 24);
  EXPECT_EQ(unplugged->menubarHeight(), 24);
  EXPECT_TRUE(unplugged->hasMenuBar());
  EXPECT_EQ(unplugged->systemPhysicalSizeInmm, (base::DoubleSize{597, 336})) << "captured when its screen was set";
}
