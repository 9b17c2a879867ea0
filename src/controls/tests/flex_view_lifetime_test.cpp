// The gallery as its owner changes it under it: emptied while a header row
// sticks, destroyed while its animated pass is under way, resized while
// scrolled, given a wheel line step out of range. A closed item or a gone
// gallery read later is a use after free, which the sanitized build reports.
#include "FlexViewWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace controls {
namespace {

using Gallery = controls_test::FlexViewWindow;

// Three sections, each a header row over four items; scrolled so that a
// header sticks, then emptied. A scroll right after (before the pass the
// emptying asked for) and after that pass finds no header.
TEST_F(Gallery, emptying_it_forgets_the_header_rows_it_closed) {
  std::vector<std::weak_ptr<TKFlexViewItem>> closed;
  for (int section = 0; section < 3; ++section) {
    auto header = makeItem(section, 50, 30);
    header->setIsHeaderRow(true);
    gallery->append(header);
    closed.push_back(header);
    for (int i = 0; i < 4; ++i) {
      auto item = makeItem(i);
      gallery->append(item);
      closed.push_back(item);
    }
  }
  show();
  laidOut();
  gallery->setScrollPosition(150);
  ASSERT_NE(gallery->currentHeader(), nullptr);
  std::vector<std::string> changes;
  gallery->headerChanged = [&](TKFlexViewItem*, TKFlexViewItem* current) {
    changes.push_back(current ? "row" : "nil");
  };

  gallery->deleteAllItems();
  for (const auto& item : closed) ASSERT_TRUE(item.expired()) << "the gallery held the last reference";
  for (const double position : {150.0, 40.0, 0.0}) {
    gallery->setScrollPosition(position);
    EXPECT_EQ(gallery->currentHeader(), nullptr) << position;
  }
  laidOut();
  gallery->setScrollPosition(90);
  EXPECT_EQ(gallery->currentHeader(), nullptr);
  EXPECT_TRUE(changes.empty());
}

// The completion of an animated pass runs when its animation has finished,
// on the main loop; the gallery may be gone by then.
TEST_F(Gallery, its_animated_pass_may_finish_after_it_is_destroyed) {
  auto items = appendItems(4);
  show();
  laidOut();
  gallery->setJustifyContent(TKFlexViewJustifyValue::end);
  gallery->updateLayout(true);
  ASSERT_TRUE(eventually([&] { return gallery->awaitingLayoutUpdate() == 0; }));
  ASSERT_FALSE(animationsDone()) << "the pass's animation is under way";

  const std::weak_ptr<TKFlexView> gone = gallery;
  gallery->close();
  window->removeControl(*gallery);
  gallery.reset();
  ASSERT_TRUE(gone.expired());
  ASSERT_TRUE(eventually([] { return animationsDone(); }));
}

// Twenty items make 492 points of content. Each row gives the gallery a new
// height (its content area is 20 less), then scrolls it to the end: the
// range is the content less the area, the page the clip view's height, and a
// value beyond a shrunken range comes back to its end, the content with it.
TEST_F(Gallery, its_scroll_range_follows_its_height) {
  appendItems(20);
  show();
  laidOut();
  gallery->vScrollbar().setValue(232);
  ASSERT_EQ(gallery->scrollPosition(), 232);
  struct Case {
    int height;
    std::int64_t maximum, valueBefore;
  };
  const Case cases[] = {
      {380, 132, 132},  // higher: the end moves up
      {180, 332, 132},  // lower: the range grows, the place stays
      {600, 0, 0},      // higher than the content: nothing to scroll
      {280, 232, 0},    // back to the start's height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    gallery->setHeight(c.height);
    laidOut();
    EXPECT_EQ(gallery->vScrollbar().maximum(), c.maximum);
    EXPECT_EQ(gallery->vScrollbar().PageStep(), c.height);
    EXPECT_EQ(gallery->vScrollbar().value(), c.valueBefore);
    EXPECT_EQ(gallery->scrollPosition(), c.valueBefore);
    EXPECT_EQ(gallery->documentView().Top(), 10 - c.valueBefore);
    gallery->vScrollbar().setValue(c.maximum);
    EXPECT_EQ(gallery->scrollPosition(), c.maximum);
  }
}

// A wheel click scrolls by the line step, which is at least one point: a
// step of 0 would leave the wheel dead and a negative one would turn it.
TEST_F(Gallery, its_wheel_line_step_is_at_least_one) {
  appendItems(20);
  show();
  laidOut();
  struct Case {
    std::int64_t asked, kept;
  };
  const Case cases[] = {{0, 1}, {-20, 1}, {1, 1}, {35, 35}};
  const int x = screenX(*gallery, 200), y = screenY(*gallery, 140);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    gallery->setScrollingLineStep(c.asked);
    EXPECT_EQ(gallery->scrollingLineStep(), c.kept);
    gallery->vScrollbar().setValue(100);
    skelby::test::clickAt(x, y, 5);  // one click down
    EXPECT_TRUE(eventually([&] { return gallery->scrollPosition() == 100 + c.kept; }))
        << "at " << gallery->scrollPosition();
  }
}

}  // namespace
}  // namespace controls
