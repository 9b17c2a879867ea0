// Reordering the gallery's items: the nearest item to a point and the move
// that checks its target before it changes anything.
#include "FlexFixture.h"
#include "controls/FlexItemOrder.h"

#include <gtest/gtest.h>

namespace controls::test {
namespace {

// At (140, 170) c's centre is about 22 away, against 150 for a and 163 for b; at (150, 50) all
// three centres are exactly 100 away, so index 0 wins; with b passed over at its own centre, c at
// about 141 beats a at 200.
TEST(flex_item_order, nearest_item_to_a_point) {
  FlexFixture g;
  g.document = {0, 0, 540, 500};
  FakeItem& a = g.add("a", 100, 100);
  FakeItem& b = g.add("b", 100, 100);
  FakeItem& c = g.add("c", 100, 100);
  a.x = 0;    // centre (50, 50)
  b.x = 200;  // centre (250, 50)
  c.x = 100;  // centre (150, 150)
  c.y = 100;
  struct Case {
    const char* what;
    int x, y;
    const FlexItemFrame* exclude;
    std::int64_t index;
  };
  const Case cases[] = {
      {"on a centre", 250, 50, nullptr, 1},
      {"nearest", 140, 170, nullptr, 2},
      {"the excluded item is passed over", 250, 50, &b, 2},
      {"a tie goes to the lower index", 150, 50, nullptr, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(indexFromXY(g.items, k.x, k.y, k.exclude), k.index) << k.what;

  // With no candidate left, because the list is empty or its only item is excluded, the result is
  // 0.
  const std::vector<FlexItemFrame*> none;
  EXPECT_EQ(indexFromXY(none, 10, 10, nullptr), 0);
  const std::vector<FlexItemFrame*> onlyA{&a};
  EXPECT_EQ(indexFromXY(onlyA, 10, 10, &a), 0);
}

TEST(flex_item_order, moves_within_the_list) {
  struct Case {
    const char* what;
    char item;
    std::int64_t newIndex;
    ItemMoveOutcome outcome;
    std::string order;
  };
  // The new index is where the item ends up: A to 2 turns ABCD into BCAD, and 3 is the last index
  // accepted while 4 is already out of range.
  const Case cases[] = {
      {"forwards", 'A', 2, ItemMoveOutcome::moved, "BCAD"},
      {"to the front", 'D', 0, ItemMoveOutcome::moved, "DABC"},
      {"to the last index", 'A', 3, ItemMoveOutcome::moved, "BCDA"},
      {"in place", 'B', 1, ItemMoveOutcome::unchanged, "ABCD"},
      {"not in the list", 'X', 1, ItemMoveOutcome::notFound, "ABCD"},
      // Out of range: nothing is lost or moved.
      {"past the end", 'B', 4, ItemMoveOutcome::outOfRange, "ABCD"},
      {"far past the end", 'C', 99, ItemMoveOutcome::outOfRange, "ABCD"},
      {"negative", 'C', -1, ItemMoveOutcome::outOfRange, "ABCD"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh ABCD, so a move that changed the list would show in the order.
    std::vector<char> items{'A', 'B', 'C', 'D'};
    EXPECT_EQ(moveItem(items, c.item, c.newIndex), c.outcome) << c.what;
    EXPECT_EQ(std::string(items.begin(), items.end()), c.order) << c.what;
  }
}

}  // namespace
}  // namespace controls::test
