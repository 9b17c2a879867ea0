// The gallery's layout pass on plain values: the worked gallery first, then
// each justification, alignment, header rows, invisible and oversized items,
// the empty view, the animated pass and the coalescing of requests.
#include "FlexFixture.h"

#include <gtest/gtest.h>

namespace controls::test {
namespace {

using Justify = TKFlexViewJustifyValue;
using Align = TKFlexViewAlignContentValue;

// The preferences gallery's arrangement: padding 10 left and right, 0 top
// and bottom, both spacings 12.
void galleryPadding(FlexFixture& g) {
  g.core.contentPadding = {0, 10, 0, 10};
  g.core.cellSpacingHorizontal = 12;
  g.core.cellSpacingVertical = 12;
}

TEST(flex_layout, worked_gallery_of_five_items) {
  FlexFixture g;
  g.clip = {1, 1, 560, 277};
  galleryPadding(g);
  g.core.mJustifyContent = Justify::center;
  for (const char* name : {"a", "b", "c", "d", "e"}) g.add(name, 160, 130);

  g.core.updateLayoutInternal(LayoutPass::Plain);

  // The document view starts inside the 10 of left padding and is the clip view's 560 less 10 on
  // each side.
  EXPECT_EQ(g.document.x(), g.clip.x() + 10);
  EXPECT_EQ(g.document.width(), 540);
  struct Place {
    int leftInClip, topInDocument;
  };
  // Three 160-wide items and two 12 spacings take 504 of the 540, so the first row holds three and
  // centring puts 18 on each side: 10 + 18 = 28, then 200 and 372. The second row's two items take
  // 332 and leave 208, so they start at 10 + 104 = 114. That row starts at 130 + 12 = 142 and ends
  // at 272.
  const Place expected[] = {{28, 0}, {200, 0}, {372, 0}, {114, 142}, {286, 142}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(g.owned[i]->leftInClip(), expected[i].leftInClip) << g.owned[i]->name;
    EXPECT_EQ(g.owned[i]->topInDocument(), expected[i].topInDocument) << g.owned[i]->name;
  }
  EXPECT_EQ(g.core.mcontentHeight, 272);
  EXPECT_EQ(g.document.height(), 272);
  // Shorter than the clip view and aligned to the top: the clip view's top
  // less the scroll position.
  EXPECT_EQ(g.document.y(), g.clip.y());
  // No item is a header row, so only the layout hook is logged, and no pass is left pending.
  EXPECT_EQ(g.log, std::vector<std::string>{"updateLayout"});
  EXPECT_EQ(g.core.awaitingLayoutUpdate, 0);
}

TEST(flex_layout, each_justification_of_a_full_first_row) {
  struct Case {
    const char* what;
    Justify justify;
    int x[3];
  };
  // Each case has 36 points left beside the first row's 504. End puts all 36 first and centre 18.
  // Space between adds 18 to each gap. Equal cells gives each item 12 more, 6 on each side. Space
  // evenly makes all four gaps 20, counting the 10 of padding at each end: (36 + 24 + 20) / 4.
  const Case cases[] = {
      {"start", Justify::start, {0, 172, 344}},
      {"end", Justify::end, {36, 208, 380}},
      {"center", Justify::center, {18, 190, 362}},
      {"space between", Justify::spaceBetween, {0, 190, 380}},
      {"equal cells", Justify::equalCells, {6, 190, 374}},
      {"space evenly", Justify::spaceEvenly, {10, 190, 370}},
      {"unknown value places as start", Justify{9}, {0, 172, 344}},
  };
  for (const Case& c : cases) {
    FlexFixture g;
    galleryPadding(g);
    g.core.mJustifyContent = c.justify;
    for (const char* name : {"a", "b", "c", "d"}) g.add(name, 160, 130);
    g.core.updateLayoutInternal(LayoutPass::Plain);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g.owned[i]->x, c.x[i]) << c.what << " item " << i;
    // Whatever the justification, the fourth item wraps to the second row, 130 + 12 below the
    // first.
    EXPECT_EQ(g.owned[3]->topInDocument(), 142) << c.what;
  }
}

TEST(flex_layout, item_wider_than_the_row_overhangs_by_justification) {
  struct Case {
    const char* what;
    Justify justify;
    int x;  // within the document view, which is 540 wide
  };
  // The item is 600 wide in a 540 row, 60 too wide: end moves it the whole 60 left, centre and
  // space evenly split the 60 as 30 on each side, and the others let it run off the right.
  const Case cases[] = {
      {"start: right", Justify::start, 0},
      {"end: left", Justify::end, -60},
      {"center: both sides", Justify::center, -30},
      {"space between: right", Justify::spaceBetween, 0},
      {"equal cells: right", Justify::equalCells, 0},
      {"space evenly with equal padding: both sides", Justify::spaceEvenly, -30},
  };
  for (const Case& c : cases) {
    FlexFixture g;
    galleryPadding(g);
    g.core.mJustifyContent = c.justify;
    g.add("before", 100, 50);
    FakeItem& wide = g.add("wide", 600, 50);
    FakeItem& after = g.add("after", 100, 50);
    g.core.updateLayoutInternal(LayoutPass::Plain);
    EXPECT_EQ(wide.x, c.x) << c.what;
    // A row of its own: the items on either side are on the rows before and after.
    EXPECT_EQ(wide.topInDocument(), 62) << c.what;
    // The rows are 50 high with 12 between, so they start at 0, 62 and 124.
    EXPECT_EQ(after.topInDocument(), 124) << c.what;
  }
}

TEST(flex_layout, short_content_aligns_and_tall_content_does_not) {
  struct Case {
    const char* what;
    base::IntRect clip;
    Align align;
    int rowHeight;
    int documentTop;
    int topPadding = 0;
    LayoutPass pass = LayoutPass::Plain;
  };
  // With a 277 clip and a 130 row, centring gives (277 - 130) / 2 = 73.5, dropped to 73, and
  // bottom gives 147. A top padding of 10 leaves the bottom at 147, but centring works in the 267
  // below the padding and adds the padding back: 10 + 68 = 78. A clip 275 high gives 72 and 145.
  // In the animated bottom case, 400 of content gives 277 - 400 = -123.
  const Case cases[] = {
      {"top", {0, 0, 560, 277}, Align::top, 130, 0},
      {"centre drops the half point", {0, 0, 560, 277}, Align::center, 130, 73},
      {"bottom", {0, 0, 560, 277}, Align::bottom, 130, 147},
      {"bottom below a top padding", {0, 0, 560, 277}, Align::bottom, 130, 147, 10},
      {"centre below a top padding", {0, 0, 560, 277}, Align::center, 130, 78, 10},
      {"unknown value behaves as top", {0, 0, 560, 277}, Align{7}, 130, 0},
      // Bordered: the clip view's top is not added, so the content sits a point high.
      {"bordered centre", {1, 1, 558, 275}, Align::center, 130, 72},
      {"bordered bottom", {1, 1, 558, 275}, Align::bottom, 130, 145},
      {"tall content is not centred", {0, 0, 560, 277}, Align::center, 400, 0},
      {"tall content is not moved to the bottom", {0, 0, 560, 277}, Align::bottom, 400, 0},
      // An animated pass still measures the document at its old height (here
      // 0), so content that grew taller is aligned, but centring never puts it
      // above the top.
      {"grown content is never centred above the top", {0, 0, 560, 277}, Align::center, 400, 0, 0, LayoutPass::Animated},
      {"grown content at the bottom overhangs the top", {0, 0, 560, 277}, Align::bottom, 400, -123, 0, LayoutPass::Animated},
  };
  for (const Case& c : cases) {
    FlexFixture g;
    g.clip = c.clip;
    galleryPadding(g);
    g.core.contentPadding.top = c.topPadding;
    g.core.malignContent = c.align;
    g.add("row", 540, c.rowHeight);
    g.document.size.height = 0;  // as a new document view before its first pass
    g.core.updateLayoutInternal(c.pass);
    EXPECT_EQ(g.document.y(), c.documentTop) << c.what;
  }
}

TEST(flex_layout, invisible_items_take_no_place_and_stay_where_they_were) {
  FlexFixture with;
  galleryPadding(with);
  with.add("a", 160, 130);
  FakeItem& hidden = with.add("hidden", 160, 130, false, false);
  hidden.x = 77;
  hidden.y = 99;
  with.add("c", 160, 130);
  with.add("d", 160, 130);
  with.core.updateLayoutInternal(LayoutPass::Plain);

  FlexFixture without;
  galleryPadding(without);
  for (const char* name : {"a", "c", "d"}) without.add(name, 160, 130);
  without.core.updateLayoutInternal(LayoutPass::Plain);

  EXPECT_EQ(with.owned[2]->x, without.owned[1]->x);
  EXPECT_EQ(with.owned[3]->x, without.owned[2]->x);
  // The hidden item takes no place, so a, c and d share the first row and d sits at its top.
  EXPECT_EQ(with.owned[3]->y, 0);
  EXPECT_EQ(hidden.x, 77);
  EXPECT_EQ(hidden.y, 99);
  EXPECT_EQ(with.core.mcontentHeight, without.core.mcontentHeight);
}

TEST(flex_layout, header_rows_start_rows_and_come_to_the_front) {
  FlexFixture g;
  galleryPadding(g);
  g.add("a", 160, 130);
  FakeItem& header = g.add("header", 540, 30, true);
  FakeItem& b = g.add("b", 160, 130);
  // A narrow header row still starts a row, though it would fit beside "b";
  // the item after it shares its row.
  FakeItem& narrow = g.add("narrow", 100, 30, true);
  FakeItem& c = g.add("c", 160, 40);
  g.core.updateLayoutInternal(LayoutPass::Plain);

  // Each header row takes a row of its own. a ends at 130, so header starts at 142, b at 142 + 30
  // + 12 = 184, and narrow at 184 + 130 + 12 = 326, with c beside it at 100 + 12 = 112. Each
  // header's topOffset is its row's top in the document.
  EXPECT_EQ(header.topInDocument(), 142);
  EXPECT_EQ(header.topOffset, 142);
  EXPECT_EQ(b.topInDocument(), 184);
  EXPECT_EQ(narrow.topInDocument(), 326);
  EXPECT_EQ(narrow.topOffset, 326);
  EXPECT_EQ(c.topInDocument(), 326);
  EXPECT_EQ(c.x, 112);
  // The headers are listed and brought to the front in document order, after the layout hook.
  EXPECT_EQ(g.core.headers, (std::vector<FlexItemFrame*>{&header, &narrow}));
  EXPECT_EQ(g.log, (std::vector<std::string>{"updateLayout", "front header", "front narrow"}));
}

// Two header rows at rowY 0 and 500 under a top padding of 10: the scroll
// step and a fresh pass agree at every position.
TEST(flex_layout, sticky_header_by_scroll_position) {
  // The first header's row is at 0, and the filler's starts at 42 and ends at 488, so the second
  // header's row is at 500.
  const auto build = [](FlexFixture& g) {
    g.clip = {0, 0, 560, 277};
    galleryPadding(g);
    g.core.contentPadding.top = 10;
    g.add("first", 540, 30, true);
    g.add("filler", 540, 446);
    g.add("second", 540, 30, true);
    g.add("tail", 540, 2000);
  };
  struct Case {
    double position;
    const char* stuck;
  };
  // A header sticks once the document's top, 10 - position, plus its offset reaches 0: the first
  // header from 10 and the second from 510. At 9 the first is still 1 below the pin line. The last
  // case scrolls back to the top.
  const Case cases[] = {{0, "nil"},     {9, "nil"},       {10, "first"}, {300, "first"},
                        {509, "first"}, {510, "second"}, {800, "second"}, {0, "nil"}};

  FlexFixture scrolled;
  build(scrolled);
  scrolled.core.updateLayoutInternal(LayoutPass::Plain);
  ASSERT_EQ(scrolled.owned[2]->topOffset, 500);
  for (const Case& c : cases) {
    scrolled.core.setScrollPosition(c.position);
    // Each position also gets a new fixture laid out with that position already set, so a single
    // pass must reach the same state as the scroll steps.
    FlexFixture fresh;
    build(fresh);
    fresh.core.mscrollPosition = c.position;
    fresh.core.updateLayoutInternal(LayoutPass::Plain);
    for (FlexFixture* g : {&scrolled, &fresh}) {
      const char* how = g == &scrolled ? "scroll step" : "pass";
      EXPECT_EQ(FlexFixture::nameOf(g->core.currentHeader), c.stuck) << how << " at " << c.position;
      EXPECT_EQ(g->document.y(), static_cast<int>(10 - c.position)) << how << " at " << c.position;
      for (int i : {0, 2}) {
        const FakeItem& header = *g->owned[i];
        const bool stuck = header.name == c.stuck;
        // A stuck row sits at the pin line; any other at its place in the document.
        EXPECT_EQ(header.layoutFrame().y(), stuck ? 0 : g->document.y() + header.topOffset)
            << how << " " << header.name << " at " << c.position;
      }
    }
  }
  // Only changes of the stuck header are logged, so positions under the same header add nothing,
  // and the return to 0 logs the third change.
  const std::vector<std::string> changes = {"headerChanged nil first", "headerChanged first second",
                                            "headerChanged second nil"};
  std::vector<std::string> seen;
  for (const std::string& line : scrolled.log) {
    if (line.starts_with("headerChanged")) seen.push_back(line);
  }
  EXPECT_EQ(seen, changes);
}

TEST(flex_layout, empty_view_fits_the_document_and_changes_nothing_else) {
  FlexFixture g;
  galleryPadding(g);
  g.core.contentPadding.top = 5;
  FakeItem& old = g.add("old", 540, 30, true);
  g.core.headers = {&old};
  g.core.currentHeader = &old;
  // The header was recorded before the items were cleared, so the pass meets an empty list but
  // keeps the header list and current header from before.
  g.items.clear();
  g.document = {3, 44, 100, 55};

  g.core.updateLayoutInternal(LayoutPass::Plain);

  // Only the document's x and width are fitted, to 10 and 540; its y and height stay as they were,
  // and so do the headers.
  EXPECT_EQ(g.document, base::IntRect(10, 44, 540, 55));
  EXPECT_EQ(g.core.mcontentHeight, 272);
  EXPECT_EQ(g.core.headers, std::vector<FlexItemFrame*>{&old});
  EXPECT_EQ(g.core.currentHeader, &old);
}

TEST(flex_layout, owner_changes_in_update_layout_are_laid_out) {
  FlexFixture g;
  galleryPadding(g);
  // The hook adds an item during the pass. The content height of 130 shows that the items are read
  // after the hook runs, and the guard keeps it to one item.
  g.onUpdateLayout = [&] {
    if (g.items.empty()) g.add("late", 160, 130);
  };
  g.core.updateLayoutInternal(LayoutPass::Plain);
  ASSERT_EQ(g.items.size(), 1u);
  EXPECT_EQ(g.core.mcontentHeight, 130);
}

TEST(flex_layout, animated_pass_sets_the_height_when_the_animation_ends) {
  FlexFixture g;
  galleryPadding(g);
  g.add("a", 160, 130);
  g.add("hidden", 160, 130, false, false);
  g.document.size.height = 7;

  g.core.updateLayoutInternal(LayoutPass::Animated);
  EXPECT_EQ(g.registeredCount, 2u);  // visible or not
  // The document keeps its old height of 7 until the completion runs, even though the content
  // height is already 130. With animation off, the height is set at once and no completion is
  // kept.
  EXPECT_EQ(g.document.height(), 7);
  EXPECT_EQ(g.core.mcontentHeight, 130);
  ASSERT_TRUE(g.animationCompletion);
  g.animationCompletion();
  EXPECT_EQ(g.document.height(), 130);

  FlexFixture off;
  galleryPadding(off);
  off.animationOn = false;
  off.add("a", 160, 130);
  off.document.size.height = 7;
  off.core.updateLayoutInternal(LayoutPass::Animated);
  EXPECT_EQ(off.document.height(), 130);
  EXPECT_FALSE(off.animationCompletion);
}

TEST(flex_layout, requests_coalesce_into_one_pass_and_animation_wins) {
  struct Case {
    const char* what;
    std::vector<LayoutPass> requests;
    int awaiting;
  };
  // Plain requests count 1, and any animated one makes the count 2, in either order. Two runs give
  // a single pass, which registers the one item for animation only when the count was 2, and they
  // reset the count.
  const Case cases[] = {
      {"none", {}, 0},
      {"plain", {LayoutPass::Plain, LayoutPass::Plain}, 1},
      {"animated then plain", {LayoutPass::Animated, LayoutPass::Plain}, 2},
      {"plain then animated", {LayoutPass::Plain, LayoutPass::Animated}, 2},
  };
  for (const Case& c : cases) {
    FlexFixture g;
    g.add("a", 160, 130);
    for (LayoutPass pass : c.requests) g.core.requestLayout(pass);
    EXPECT_EQ(g.core.awaitingLayoutUpdate, c.awaiting) << c.what;
    g.core.runPendingLayout();
    g.core.runPendingLayout();
    const auto passes = std::count(g.log.begin(), g.log.end(), "updateLayout");
    EXPECT_EQ(passes, c.awaiting == 0 ? 0 : 1) << c.what;
    EXPECT_EQ(g.registeredCount, c.awaiting == 2 ? 1u : 0u) << c.what;
    EXPECT_EQ(g.core.awaitingLayoutUpdate, 0) << c.what;
  }
}

}  // namespace
}  // namespace controls::test
