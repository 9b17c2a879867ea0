/*
 * Checks the display services against the layout file they read: sizes in points, pixels and
 * millimetres, identity numbers, the main and built-in display, the area left under the menu bar
 * and the shielding window level. Most cases use the fixture's two-display layout, 1920 by 1200
 * beside 2560 by 1440 points, and others install their own layout through useDisplayLayout. Once
 * installed, the services stay for the process, so the two refusal cases only run as the first
 * case of a process and otherwise rerun themselves alone.
 */
#include "RunAlone.h"
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "macos/DisplayServices.h"
#include "macos/Displays.h"

#include <gtest/gtest.h>

namespace macos {
namespace {

using skelby::test::DisplayLayoutTest;

class display_services : public DisplayLayoutTest {};

TEST_F(display_services, answer_sizes_in_points_pixels_and_millimetres) {
  const DisplayLayout& layout = currentDisplayLayout();
  ASSERT_EQ(layout.displays.size(), 2u);
  EXPECT_EQ(layout.displays[1].frame, (base::DoubleRect{1920, 0, 2560, 1440}));
  // Display ids start at 1 and follow the layout, so id 1 is displays[0]; its width of 1920
  // matches its frame at a scale of 1.
  EXPECT_EQ(CGDisplayPixelsWide(1), 1920u);
  EXPECT_EQ(CGDisplayPixelsHigh(1), 1200u);
  // 2560 points at a backing scale of 2 give 5120 pixels, as 1440 gives 2880 below.
  EXPECT_EQ(CGDisplayPixelsWide(2), 5120u) << "points times the backing scale factor";
  EXPECT_EQ(CGDisplayPixelsHigh(2), 2880u);
  EXPECT_EQ(CGDisplayScreenSize(1).width, 600);
  EXPECT_EQ(CGDisplayScreenSize(1).height, 375);
  EXPECT_EQ(CGDisplayScreenSize(2).width, 597);
  EXPECT_EQ(CGDisplayScreenSize(2).height, 336);
}

TEST_F(display_services, answer_identity_main_and_built_in) {
  EXPECT_EQ(CGMainDisplayID(), 1u);
  EXPECT_TRUE(CGDisplayIsMain(1));
  EXPECT_FALSE(CGDisplayIsMain(2));
  EXPECT_FALSE(CGDisplayIsBuiltin(1));
  EXPECT_EQ(CGDisplayVendorNumber(1), 4268u);
  EXPECT_EQ(CGDisplayModelNumber(1), 41154u);
  EXPECT_EQ(CGDisplaySerialNumber(1), 808534604u);
  EXPECT_EQ(CGDisplayVendorNumber(2), 1552u);
  EXPECT_EQ(CGDisplaySerialNumber(2), 4251086178u);
}

TEST_F(display_services, answer_zeros_for_an_unknown_display) {
  // Id 0 sits below the first display and 3 and 4000 lie past the last of the two, so every query
  // falls back to zero or false.
  for (CGDirectDisplayID id : {0u, 3u, 4000u}) {
    EXPECT_EQ(CGDisplayScreenSize(id).width, 0);
    EXPECT_EQ(CGDisplayScreenSize(id).height, 0);
    EXPECT_FALSE(CGDisplayIsMain(id));
    EXPECT_FALSE(CGDisplayIsBuiltin(id));
    EXPECT_EQ(CGDisplayVendorNumber(id), 0u);
    EXPECT_EQ(CGDisplayModelNumber(id), 0u);
    EXPECT_EQ(CGDisplaySerialNumber(id), 0u);
    EXPECT_EQ(CGDisplayPixelsWide(id), 0u);
  }
}

TEST_F(display_services, place_the_work_area_below_the_main_menu_bar) {
  const DisplayLayout& layout = currentDisplayLayout();
  // Only the main display loses its 24-point menu bar: the area starts 24 in and keeps 1200 - 24 =
  // 1176 of the height, while display 2 keeps its whole frame.
  EXPECT_EQ(layout.displays[0].visibleArea(), (base::DoubleRect{0, 24, 1920, 1176}));
  EXPECT_EQ(layout.displays[1].visibleArea(), (base::DoubleRect{1920, 0, 2560, 1440}));
}

TEST(display_services_level, shields_above_every_standard_level) {
  EXPECT_GT(CGShieldingWindowLevel(), 1000) << "GNUstep's screen-saver level";
}

TEST(display_services_layout, main_display_can_be_any_in_the_file) {
  // The second display is marked main and gives its own menuBarHeight, while the first is built in
  // and has a physical size.
  skelby::test::useDisplayLayout(R"({"displays": [
    {"frame": {"left": 0, "top": 0, "width": 1280, "height": 800}, "builtIn": true, "physicalSize": {"width": 286, "height": 179}},
    {"frame": {"left": 1280, "top": 0, "width": 1920, "height": 1080}, "main": true, "menuBarHeight": 25}]})");
  EXPECT_EQ(CGMainDisplayID(), 2u);
  EXPECT_TRUE(CGDisplayIsBuiltin(1));
  EXPECT_FALSE(CGDisplayIsMain(1));
  // The main display comes first in the list but keeps the id of its place in the file, 2.
  EXPECT_EQ(currentDisplayLayout().displays.front().id, 2u);
  // The 25 from menuBarHeight replaces the fixture's 24 as the offset of the visible area.
  EXPECT_EQ(currentDisplayLayout().displays.front().visibleArea().y(), 25);
}

TEST(display_services_layout, refuse_to_start_on_a_malformed_file) {
  // Once installed, by any earlier case, the services stay for the process.
  if (!skelby::test::firstCaseOfProcess()) return skelby::test::runCurrentTestAlone("display services install once per process");
  // The frame gives only a left edge, so reading stops at the first missing field, top.
  const auto path = skelby::test::writeDisplayLayout(R"({"displays": [{"frame": {"left": 0}}]})");
  ::setenv(kDisplayLayoutVariable, path.c_str(), 1);
  try {
    installDisplayServices();
    FAIL() << "installed a half-read layout";
  } catch (const DisplayLayoutError& error) {
    // The message has to name both the file path and the path of the missing field inside it.
    EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("displays[0].frame.top: is missing"), std::string::npos) << error.what();
  }
  // A failed install leaves no layout behind, so later queries throw instead of answering from
  // partial data.
  EXPECT_THROW(currentDisplayLayout(), DisplayLayoutError) << "no display list was kept";
}

TEST(display_services_layout, refuse_to_start_on_a_missing_file) {
  // Once installed, by any earlier case, the services stay for the process.
  if (!skelby::test::firstCaseOfProcess()) return skelby::test::runCurrentTestAlone("display services install once per process");
  // A path under the test root that the case never writes, so opening it fails.
  const auto path = skelby::test::testRoot() / "nowhere.json";
  ::setenv(kDisplayLayoutVariable, path.c_str(), 1);
  try {
    installDisplayServices();
    FAIL();
  } catch (const DisplayLayoutError& error) {
    EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace macos
