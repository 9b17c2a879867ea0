/*
 * Checks the concealer policy's pure decisions: whether the concealer acts at all, whether a
 * window blocks wallpaper tinting, and which window and toolbar greys follow. The blocking cases
 * supply the system's reduce-tinting setting and the main-window question as callbacks that record
 * being called. That pins down the order of checks inside blocksWallpaperTinting as well as its
 * answer.
 */
#include "services/ConcealerPolicy.h"

#include <gtest/gtest.h>

namespace {

using namespace services;

// Before macOS 11 the system tints nothing and the concealer stays out of the
// way; a disabled concealer does nothing anywhere.
TEST(concealer_policy, acts_only_where_the_system_tints_and_while_enabled) {
  // Only the combination (true, false) acts; the other three all answer false.
  EXPECT_TRUE(concealerActs(true, false));
  EXPECT_FALSE(concealerActs(true, true));
  EXPECT_FALSE(concealerActs(false, false));
  EXPECT_FALSE(concealerActs(false, true));
}

TEST(concealer_policy, conceals_the_main_window_while_the_switch_is_on_and_the_system_does_not_reduce_tinting) {
  // Each row gives the switch, the system's reduce-tinting answer, the main-window answer and the
  // force flag, then the expected result and whether each lazy fact should be read. For example,
  // "forced, tinting reduced" still blocks: the reduce setting is read because the switch is on,
  // but the main window is never asked about.
  const struct {
    const char* what;
    bool active, reduce, main, force;
    bool blocks;
    bool asksReduce, asksMain;
  } cases[] = {
      {"switch off", false, false, true, false, false, false, false},
      {"switch on, main window", true, false, true, false, true, true, true},
      {"switch on, another window", true, false, false, false, false, true, true},
      {"the system reduces tinting already", true, true, true, false, false, true, false},
      {"forced, switch off", false, false, false, true, true, false, false},
      {"forced, tinting reduced", true, true, false, true, true, true, false},
  };
  for (const auto& c : cases) {
    bool askedReduce = false, askedMain = false;
    ConcealerFacts facts;
    facts.concealmentActive = c.active;
    facts.forceForThisWindow = c.force;
    // Each callback flags that it was called and then yields the case's answer through the comma
    // operator, so the test checks which facts the policy needed as well as its result.
    facts.reduceDesktopTinting = [&] { return askedReduce = true, c.reduce; };
    facts.isMainWindow = [&] { return askedMain = true, c.main; };
    EXPECT_EQ(blocksWallpaperTinting(facts), c.blocks) << c.what;
    EXPECT_EQ(askedReduce, c.asksReduce) << c.what << ": the system setting is read only while the switch is on";
    EXPECT_EQ(askedMain, c.asksMain) << c.what;
  }
}

TEST(concealer_policy, greys_follow_the_appearance) {
  const struct {
    bool blocking, dark;
    std::optional<double> window, toolbar;
  } cases[] = {
      {true, false, 0.96, 0.985},
      {true, true, 0.09, 0.16},
      {false, false, std::nullopt, std::nullopt},
      {false, true, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Greys exist only while blocking; the dark appearance picks 0.09 and 0.16 against the light
    // 0.96 and 0.985.
    const auto greys = concealerGreys(c.blocking, c.dark);
    ASSERT_EQ(greys.has_value(), c.window.has_value()) << c.blocking << c.dark;
    if (greys) {
      EXPECT_DOUBLE_EQ(greys->window, *c.window) << "dark " << c.dark;
      EXPECT_DOUBLE_EQ(greys->toolbar, *c.toolbar) << "dark " << c.dark;
    }
  }
}

}  // namespace
