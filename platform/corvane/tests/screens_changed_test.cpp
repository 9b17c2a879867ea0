/*
 * Switches the fixture's two-display layout to a single display and checks that the application's
 * ScreensChanged handler runs exactly once and that the screen count follows. The extra 200 ms of
 * looping gives any duplicate notice time to arrive.
 */
#include "corvane/ApplicationObject.h"
#include "corvane/Screens.h"

#include "DisplayLayoutFixture.h"
#include "RunLoopUntil.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr const char* kOneDisplay = R"({"displays": [
  {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "physicalSize": {"width": 600, "height": 375}}
]})";

class corvane_screens_changed : public skelby::test::DisplayLayoutTest {};

TEST_F(corvane_screens_changed, a_new_display_layout_reaches_the_application_once) {
  crv::Application app;
  int raised = 0;
  app.ScreensChanged = [&] { ++raised; };
  app.start();
  ASSERT_EQ(crv::screenCount(), 2);

  skelby::test::writeDisplayLayout(kOneDisplay);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return raised > 0; }));
  skelby::test::runLoopFor(std::chrono::milliseconds(200));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(crv::screenCount(), 1);
}

}  // namespace
