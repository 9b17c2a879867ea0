#include "mailinglist/SignUpRules.h"

#include <gtest/gtest.h>

namespace mailinglist {
namespace {

// Launches counted from absent settings with the interval the program sets.
TEST(launch_rule, shows_every_third_launch_from_the_first_and_stores_each_count) {
  std::int64_t stored = 0;
  std::vector<bool> shown;
  for (int launch = 1; launch <= 9; ++launch) {
    const LaunchDecision decision = decideLaunch(false, stored, 3);
    ASSERT_EQ(decision.launchCount, launch);
    stored = *decision.launchCount;
    shown.push_back(decision.show);
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, true, false, false, true}));
}

TEST(launch_rule, an_answered_invitation_never_shows_and_stores_nothing) {
  for (std::int64_t stored : {0, 2, 5, 999}) {
    const LaunchDecision decision = decideLaunch(true, stored, 3);
    EXPECT_FALSE(decision.show);
    EXPECT_FALSE(decision.launchCount.has_value());
  }
}

TEST(launch_rule, intervals_and_stored_counts_at_the_edges) {
  struct Case {
    std::int64_t stored, interval;
    bool show;
    std::int64_t count;
  } cases[] = {
      {0, 0, true, 1},    // an interval of 0 shows at every launch
      {41, 0, true, 42},
      {0, 1, true, 1},
      {1, 3, false, 2},
      {2, 3, true, 3},
      {0, -3, false, 1},  // a negative interval never shows
      {-5, 3, false, 1},  // an unusable stored count counts as absent
      {kMaximumLaunchCount + 1, 3, false, 1},
      {kMaximumLaunchCount, 1, true, kMaximumLaunchCount + 1},
  };
  for (const Case& c : cases) {
    const LaunchDecision decision = decideLaunch(false, c.stored, c.interval);
    EXPECT_EQ(decision.show, c.show) << c.stored << " / " << c.interval;
    EXPECT_EQ(decision.launchCount, c.count) << c.stored << " / " << c.interval;
  }
}

}  // namespace
}  // namespace mailinglist
