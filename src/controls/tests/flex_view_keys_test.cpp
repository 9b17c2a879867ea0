// The gallery's items take the keys in the order its layout shows them: Tab
// visits them row by row from the left, whatever order they were added in
// and after a move or a removal, and never stops on the gallery's own parts;
// a click between the items leaves the keys where they were.
#include "FlexViewWindow.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace controls {
namespace {

using Gallery = controls_test::FlexViewWindow;

TEST_F(Gallery, tab_visits_the_items_in_their_order_whatever_order_they_came_in) {
  std::vector<std::shared_ptr<controls_test::ColourItem>> items;
  for (int i = 0; i < 4; ++i) {
    items.push_back(makeItem(i));
    items.back()->setAllowFocus(true);
    items.back()->setTabStop(true);
  }
  const auto& [a, b, c, d] = std::tie(items[0], items[1], items[2], items[3]);
  gallery->append(a);
  gallery->append(b);
  gallery->append(d);
  gallery->insert(2, c);
  gallery->itemMove(*a, 3, false);  // b, c, d, a
  show();
  laidOut();

  const auto focusedName = [&]() -> std::string {
    const char* names[] = {"a", "b", "c", "d"};
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->HasFocus()) return names[i];
    }
    return "none";
  };
  const auto tabVisits = [&](const std::vector<std::string>& expected) {
    for (const std::string& name : expected) {
      skelby::test::pressKeys("Tab");
      EXPECT_TRUE(eventually([&] { return focusedName() == name; })) << "Tab to " << name << "; at " << focusedName();
    }
  };
  tabVisits({"b", "c", "d", "a", "b"});

  // Between two items (the document view) and below the rows (the clip
  // view): the gallery's own parts take no keys from a click.
  for (const auto& [x, y] : {std::pair{screenX(*b, b->Width() + 6), screenY(*b, 30)},
                             std::pair{screenX(*gallery, 200), screenY(*gallery, 250)}}) {
    skelby::test::clickAt(x, y);
    settle();
    EXPECT_EQ(focusedName(), "b") << "after a click at " << x << "," << y;
  }

  gallery->remove(*c, false);
  laidOut();
  tabVisits({"d", "a", "b"});
}

}  // namespace
}  // namespace controls
