/*
 * Checks the pure parts of animation grouping: how settleFlags derives the changed flags, how a
 * blank group identifier gets its name, and how the queue hands back a finished group by its
 * serial.
 */
#include "services/AnimationGroups.h"

#include <gtest/gtest.h>

namespace services {
namespace {

TEST(animation_groups, flags_follow_changes_but_bounds_only_when_asked) {
  struct Case {
    NSAnimateSettings s;
    std::uint8_t expected;
  };
  const base::DoubleRect a{0, 0, 10, 10}, b{5, 0, 10, 10};
  // Changing the second rectangle sets kAnimateFrame and changing the fourth number sets
  // kAnimateAlpha. A changed sixth rectangle counts only when kAnimateBounds is already set. Flags
  // that are already present, even an unnamed 8, are kept.
  std::vector<Case> cases = {
      {{a, a, 1, 1, a, a, 0}, 0},
      {{a, b, 1, 1, a, a, 0}, kAnimateFrame},
      {{a, a, 1, 0.5, a, a, 0}, kAnimateAlpha},
      {{a, a, 1, 1, a, b, 0}, 0},
      {{a, a, 1, 1, a, b, kAnimateBounds}, kAnimateBounds},
      {{a, a, 1, 1, a, a, kAnimateFrame}, kAnimateFrame},
      {{a, a, 1, 1, a, a, 8}, 8},
  };
  for (auto& c : cases) {
    settleFlags(c.s);
    EXPECT_EQ(c.s.changedFlags, c.expected);
  }
}

TEST(animation_groups, blank_identifier_is_named_by_the_tick_count) {
  // Whitespace-only and empty identifiers both fall back to the tick count.
  EXPECT_EQ(groupIdentifier("  ", 1234), "no-id: 1234");
  EXPECT_EQ(groupIdentifier("", 7), "no-id: 7");
  EXPECT_EQ(groupIdentifier("flex", 7), "flex");
}

TEST(animation_groups, completion_ends_the_group_that_finished) {
  AnimationGroupQueue groups;
  std::vector<std::string> handled;
  AnimationGroup longer;
  longer.identifier = "long";
  longer.completionHandler = [&] { handled.push_back("long"); };
  AnimationGroup shorter;
  shorter.identifier = "short";
  shorter.completionHandler = [&] { handled.push_back("short"); };
  const auto longSerial = groups.queue(longer);
  const auto shortSerial = groups.queue(shorter);
  std::vector<std::string> started;
  groups.startQueued([&](const AnimationGroup& g) {
    started.push_back(g.identifier);
    // A group already counts as running inside its own start callback.
    EXPECT_EQ(groups.runningCount(), started.size()) << "running before its calls are issued";
  });
  EXPECT_EQ(started, (std::vector<std::string>{"long", "short"}));
  // The shorter group finishes first: its own handler runs, not the older group's.
  auto done = groups.complete(shortSerial);
  ASSERT_TRUE(done);
  done->completionHandler();
  EXPECT_EQ(handled, (std::vector<std::string>{"short"}));
  // A serial completes only once, so the second call returns nothing.
  EXPECT_FALSE(groups.complete(shortSerial));
  EXPECT_TRUE(groups.complete(longSerial));
  EXPECT_EQ(groups.runningCount(), 0u);
}

}  // namespace
}  // namespace services
