// The gallery in a real window: items placed where the layout pass says, seen
// in the screen's pixels; real wheel clicks scroll it; an item moved, by the
// owner's call and by a real drag; files dropped on it; the item list's operations with their events and
// refusals; selection and the highlight ring.
#include "FlexViewWindow.h"

#include "bridge/macOSThemeColors.h"
#include "controls/TKFlexView.h"
#include "controls/TKFlexViewItem.h"
#include "corvane/DragItem.h"
#include "corvane/Exceptions.h"
#include "corvane/Graphics.h"
#include "objc/ns/View.h"
#include "services/TKControlAnimator.h"

#include "CaseDesktops.h"
#include "ForeignFileDrag.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace controls {
namespace {

using controls_test::colourOf;
using controls_test::pixelOf;

using FlexView = controls_test::FlexViewWindow;

// Five items of 100 by 60 in a content area 380 wide (padding 10), centred:
// rows of three (x 28, 140, 252 in the document) and two (x 84, 196); the
// document starts 10 points in, the second row 72 points below the first.
TEST_F(FlexView, items_sit_on_screen_where_the_layout_places_them) {
  auto items = appendItems(5);
  show();
  laidOut();
  struct Place {
    int left, top;
  };
  // Each left is the document x plus the 10-point inset, so 28 becomes 38; the second row's top is
  // 10 + 72 = 82.
  const Place places[] = {{38, 10}, {150, 10}, {262, 10}, {94, 82}, {206, 82}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->Left(), places[i].left) << i;
    EXPECT_EQ(items[i]->Top(), places[i].top) << i;
    const auto colour = pixelOf(colourOf(static_cast<int>(i)));
    // Probes one point inside the top-left corner and, at 98 and 58 of the 100 by 60 item, one
    // point inside the bottom-right, so the colour must fill the item's whole extent.
    EXPECT_EQ(pixelOnceItIs(*gallery, places[i].left + 1, places[i].top + 1, colour), colour) << i;
    EXPECT_EQ(pixelOnceItIs(*gallery, places[i].left + 98, places[i].top + 58, colour), colour) << i;
    // Two points left of the item, at mid-height, the item's colour must not show, so the item
    // does not spill past its place.
    EXPECT_NE(pixelAt(*gallery, places[i].left - 2, places[i].top + 30), colour) << "left of item " << i;
  }
  // Two rows of 60 with 72 points between their tops: 72 + 60 = 132.
  EXPECT_EQ(gallery->contentHeight(), 132);
}

// Twenty items make seven rows: 492 points of content in an area 260 high.
TEST_F(FlexView, real_wheel_clicks_scroll_by_the_line_step) {
  // In rows of three, 20 items fill six rows and leave two on a seventh: 7 × 60 + 6 × 12 = 492.
  auto items = appendItems(20);
  show();
  laidOut();
  EXPECT_EQ(gallery->contentHeight(), 492);
  // The largest position is the content height less the visible 260: 492 - 260 = 232.
  EXPECT_EQ(gallery->vScrollbar().maximum(), 232);
  int changes = 0;
  gallery->scrollchanged = [&] { ++changes; };

  const int x = screenX(*gallery, 200), y = screenY(*gallery, 140);
  skelby::test::clickAt(x, y, 5);  // one click down
  // One wheel click is a line step of 20, so the first item's top goes from 10 to -10, and the
  // scroll bar and a single scrollchanged follow.
  ASSERT_TRUE(eventually([&] { return gallery->scrollPosition() == 20; }));
  EXPECT_EQ(items[0]->Top(), 10 - 20);
  EXPECT_EQ(gallery->vScrollbar().value(), 20);
  EXPECT_EQ(changes, 1);
  // The fourth row (items 9 to 11) now starts at 226 - 20.
  const auto colour = pixelOf(colourOf(9));
  EXPECT_EQ(pixelOnceItIs(*gallery, items[9]->Left() + 50, 216 - 20 + 10, colour), colour);

  // Twenty more clicks would ask for 20 + 400 = 420; the position stops at the maximum of 232.
  for (int i = 0; i < 20; ++i) skelby::test::clickAt(x, y, 5);
  ASSERT_TRUE(eventually([&] { return gallery->scrollPosition() == 232; })) << "kept within the range";
  skelby::test::clickAt(x, y, 4);  // and one up
  // One step back up from the maximum: 232 - 20 = 212.
  ASSERT_TRUE(eventually([&] { return gallery->scrollPosition() == 212; }));
  // The document view's top follows the same rule as the items: the 10-point inset less the
  // position, 10 - 212 = -202.
  EXPECT_EQ(gallery->documentView().Top(), 10 - 212);
}

TEST_F(FlexView, moving_an_item_reorders_and_lays_out_at_once) {
  auto items = appendItems(4);
  show();
  laidOut();
  int orderChanges = 0;
  gallery->itemOrderChanged = [&] { ++orderChanges; };

  // Moving item 0 to index 2 of four gives [1, 2, 0, 3], so item 0 takes the first row's third
  // slot (left 262) and item 1 the first (38).
  gallery->itemMove(*items[0], 2, false);
  EXPECT_EQ(gallery->items()[2], items[0]);
  EXPECT_EQ(gallery->items()[0], items[1]);
  EXPECT_EQ(orderChanges, 1);
  EXPECT_EQ(items[0]->Left(), 262) << "placed without waiting for a paint";
  EXPECT_EQ(items[1]->Left(), 38);
  const auto colour = pixelOf(colourOf(0));
  // At x 312 and y 40 the probe is inside the first row's third slot, which must now show item 0's
  // colour.
  EXPECT_EQ(pixelOnceItIs(*gallery, 262 + 50, 40, colour), colour);

  // Item 1 became index 0 through the first move, so this move asks for the place it already
  // holds.
  gallery->itemMove(*items[1], 0, false);
  EXPECT_EQ(orderChanges, 1) << "already there: nothing";
}

// The owner reorders by hand: an item dragged with the mouse goes to the
// place of the item nearest to where it is let go.
TEST_F(FlexView, an_item_dragged_by_the_mouse_takes_the_place_it_is_let_go_at) {
  auto items = appendItems(5);
  for (const auto& item : items) {
    TKFlexViewItem* dragged = item.get();
    // Each item accepts the press, so its release is handled by the MouseUp set just below.
    item->MouseDown = [](int, int) { return true; };
    item->MouseUp = [this, dragged](int x, int y) {
      // MouseUp gives the point relative to the item, so adding the item's own Left and Top puts
      // it in the same coordinates as the items' places; the index found there becomes the move
      // target.
      const std::int64_t target = gallery->indexFromXY(dragged->Left() + x, dragged->Top() + y, dragged);
      gallery->itemMove(*dragged, target, false);
    };
  }
  int orderChanges = 0;
  gallery->itemOrderChanged = [&] { ++orderChanges; };
  show();
  laidOut();

  // Item 0 (at 38, 10) let go over item 3's place (94, 82): [1, 2, 3, 0, 4].
  skelby::test::dragBy(screenX(*items[0], 50), screenY(*items[0], 30), 94 - 38, 82 - 10, 8);
  ASSERT_TRUE(eventually([&] { return orderChanges == 1; }));
  EXPECT_EQ(gallery->items(), (std::vector<std::shared_ptr<TKFlexViewItem>>{items[1], items[2], items[3], items[0],
                                                                              items[4]}));
  const auto first = pixelOf(colourOf(0)), third = pixelOf(colourOf(3));
  // Index 3 is the second row's first slot at 94; item 3, now at index 2, moves up to the first
  // row's third slot at 262.
  EXPECT_EQ(pixelOnceItIs(*gallery, 94 + 50, 82 + 30, first), first) << "item 0 on the second row";
  EXPECT_EQ(pixelOnceItIs(*gallery, 262 + 50, 10 + 30, third), third) << "item 3 up to the first";
}

// A target outside the list changes nothing: the item stays in the list and
// in the document, where it was.
SKELBY_CASE_DESKTOPS(FlexView, moving_to_an_index_outside_the_list_is_refused_before_any_change,
                     skelby::test::kOnTheBareServer, "the item list's refusals are the same on every desktop");
TEST_F(FlexView, moving_to_an_index_outside_the_list_is_refused_before_any_change) {
  auto items = appendItems(4);
  show();
  laidOut();
  const auto before = gallery->items();
  // 4 equals the size of the four-item list, so the valid targets are 0 to 3; 99 and -1 fall
  // further outside.
  for (const std::int64_t bad : {std::int64_t{4}, std::int64_t{99}, std::int64_t{-1}}) {
    EXPECT_THROW(gallery->itemMove(*items[1], bad, false), crv::OutOfBoundsException) << bad;
    EXPECT_EQ(gallery->items(), before) << bad;
    EXPECT_EQ(items[1]->Parent(), &gallery->documentView()) << bad;
    // 150 is the first row's second slot, item 1's place before the call.
    EXPECT_EQ(items[1]->Left(), 150) << bad;
  }
}

SKELBY_CASE_DESKTOPS(FlexView, no_item_and_an_index_outside_the_list_are_refused_before_any_change,
                     skelby::test::kOnTheBareServer, "the item list's refusals are the same on every desktop");
TEST_F(FlexView, no_item_and_an_index_outside_the_list_are_refused_before_any_change) {
  auto items = appendItems(2);
  std::vector<std::string> added;
  gallery->itemAdded = [&](TKFlexViewItem&) { added.push_back("added"); };
  // A null item is refused by both append and insert, and no itemAdded is raised for it.
  EXPECT_THROW(gallery->append(nullptr), crv::NilObjectException);
  EXPECT_THROW(gallery->insert(0, nullptr), crv::NilObjectException);
  auto stray = makeItem(7);
  // For a list of two, insert refuses 3 and -1, yet accepts 2, the list's size, below and appends
  // there; itemMove refuses the size.
  EXPECT_THROW(gallery->insert(3, stray), crv::OutOfBoundsException);
  EXPECT_THROW(gallery->insert(-1, stray), crv::OutOfBoundsException);
  EXPECT_EQ(gallery->items().size(), 2U);
  EXPECT_TRUE(added.empty());
  // After the refused inserts the stray item has no parent, so it was never embedded.
  EXPECT_EQ(stray->Parent(), nullptr);

  gallery->insert(2, stray);
  EXPECT_EQ(gallery->items().back(), stray);
  EXPECT_EQ(added.size(), 1U);
}

SKELBY_CASE_DESKTOPS(FlexView, items_are_embedded_with_their_locks_and_header_rows_get_the_full_width,
                     skelby::test::kOnTheBareServer, "the views' geometry is the program's own on every desktop");
TEST_F(FlexView, items_are_embedded_with_their_locks_and_header_rows_get_the_full_width) {
  auto item = makeItem(0);
  // Whatever size makeItem is given, a header row's width becomes the document view's width.
  auto header = makeItem(1, 50, 20);
  header->setIsHeaderRow(true);
  gallery->append(item);
  gallery->append(header);
  EXPECT_EQ(item->Parent(), &gallery->documentView());
  EXPECT_EQ(item->flexView(), gallery.get());
  EXPECT_EQ(item->Width(), 100);
  // An ordinary item is locked to the left and top only, so it keeps its 100-point width; a header
  // also locks right and stretches with the document view.
  EXPECT_TRUE(item->LockLeft() && item->LockTop());
  EXPECT_FALSE(item->LockRight() || item->LockBottom());
  EXPECT_EQ(header->Width(), gallery->documentView().Width());
  EXPECT_TRUE(header->LockLeft() && header->LockTop() && header->LockRight());
  EXPECT_TRUE(ns::View(item->native()).wantsLayer());
  // An item that was never appended has no flex view.
  EXPECT_EQ(makeItem(2)->flexView(), nullptr);
}

SKELBY_CASE_DESKTOPS(FlexView, removing_raises_its_events_in_order_and_scrolls_to_the_top,
                     skelby::test::kOnTheBareServer, "the item list's events are the same on every desktop");
TEST_F(FlexView, removing_raises_its_events_in_order_and_scrolls_to_the_top) {
  auto items = appendItems(20);
  show();
  laidOut();
  // The scroll is set before the scrollchanged handler is assigned, so it is not recorded.
  gallery->setScrollPosition(100);
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i]->Closing = [&seen, i] { seen.push_back("closed " + std::to_string(i)); };
  }
  gallery->itemRemoved = [&](TKFlexViewItem& item) {
    seen.push_back("removed " + std::to_string(gallery->itemIndex(&item)));
  };
  gallery->scrollchanged = [&] { seen.push_back("scrollchanged"); };

  // itemRemoved comes first, while the item still reports index 5, then the item's own Closing;
  // afterwards its index is -1 and its native view has no superview.
  gallery->remove(*items[5], false);
  EXPECT_EQ(seen, (std::vector<std::string>{"removed 5", "closed 5"}));
  EXPECT_EQ(gallery->itemIndex(items[5].get()), -1);
  EXPECT_FALSE(ns::View(items[5]->native()).superview());
  gallery->remove(*items[5], false);
  EXPECT_EQ(seen.size(), 2U) << "not in the view: nothing";

  seen.clear();
  // The 19 remaining items give 38 events, a removed and closed pair each, from last to first;
  // itemIndex gives the current index, so original item 19 shows as removed 18. No scrollchanged
  // is among them, though the position returns from 100 to 0.
  gallery->deleteAllItems();
  ASSERT_EQ(seen.size(), 38U);
  EXPECT_EQ(seen[0], "removed 18");
  EXPECT_EQ(seen[1], "closed 19");
  EXPECT_EQ(seen[36], "removed 0");
  EXPECT_EQ(seen[37], "closed 0");
  EXPECT_TRUE(gallery->items().empty());
  EXPECT_EQ(gallery->scrollPosition(), 0);
  EXPECT_EQ(gallery->vScrollbar().value(), 0);
  laidOut();
}

SKELBY_CASE_DESKTOPS(FlexView, selection_reaches_the_item_then_the_gallery,
                     skelby::test::kOnTheBareServer, "the item list's events are the same on every desktop");
TEST_F(FlexView, selection_reaches_the_item_then_the_gallery) {
  auto items = appendItems(2);
  std::vector<std::string> seen;
  for (int i = 0; i < 2; ++i) {
    items[i]->selectionChanged = [&seen, i](bool value) {
      seen.push_back("item " + std::to_string(i) + (value ? " on" : " off"));
    };
  }
  gallery->itemSelected = [&](TKFlexViewItem& item) {
    seen.push_back("itemSelected " + std::to_string(gallery->itemIndex(&item)));
    // The owner keeps one selection.
    for (const auto& other : gallery->items()) {
      // Deselecting the others from inside this handler nests their events within those of the
      // item just selected.
      if (other.get() != &item) other->setSelected(false);
    }
  };
  gallery->selectionChanged = [&] { seen.push_back("selectionChanged"); };

  // The second setSelected(true) on item 0 adds nothing. For item 1 the order is its
  // selectionChanged, itemSelected, then item 0's deselection from the handler (item 0 off and a
  // selectionChanged, with no itemSelected), and only then item 1's own selectionChanged.
  items[0]->setSelected(true);
  items[0]->setSelected(true);
  items[1]->setSelected(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"item 0 on", "itemSelected 0", "selectionChanged", "item 1 on",
                                            "itemSelected 1", "item 0 off", "selectionChanged", "selectionChanged"}));
}

TEST_F(FlexView, a_highlighted_item_shows_the_accent_ring_over_its_drawing) {
  auto items = appendItems(1);
  show();
  laidOut();
  const auto fill = pixelOf(colourOf(0));
  // Before the highlight, the item's fill shows at its left edge, at mid-height.
  ASSERT_EQ(pixelOnceItIs(*items[0], 1, 30, fill), fill);
  items[0]->setHighlighted(true);
  const auto ring = pixelOf(macOSThemeColors::freshColors().controlAccentColor);
  // The accent colour must differ from the fill, or the ring check below would prove nothing.
  ASSERT_NE(ring, fill);
  EXPECT_TRUE(controls_test::near(pixelOnceItIs(*items[0], 1, 30, ring, 40), ring, 40));
  EXPECT_EQ(pixelAt(*items[0], 50, 30), fill) << "inside the ring the item's own drawing";
}

// A file dragged over the gallery: its drag enters at the clip view, the drop
// ring is laid over the whole view, and the drop hides the ring before the
// owner hears of it; a refused drag shows no ring and drops nothing.
TEST_F(FlexView, a_dragged_file_is_dropped_on_the_gallery_with_the_ring_over_it) {
  // Narrowed to 300 so the source canvas placed at x 320 lies beside the gallery rather than on
  // it.
  gallery->setWidth(300);
  appendItems(3);
  const std::string path = testing::TempDir() + "notch-template.txt";
  std::ofstream(path) << "template";
  // The gallery is opened to txt files, the kind written above.
  gallery->acceptFileDrop("txt");
  auto source = addPlainCanvas({320, 20, 80, 80}, crv::Color::rgb(255, 140, 0));
  source->MouseDown = [](int, int) { return true; };
  bool dragging = false;
  source->MouseDrag = [&](int, int) {
    // MouseDrag fires on each move; the flag starts only one drag per gesture, and dragOver clears
    // it before each.
    if (dragging) return;
    dragging = true;
    crv::DragItem item(*source, 0, 0, 80, 80);
    item.setFolderItems({path});
    item.Drag();
  };
  std::vector<std::string> seen;
  bool refuse = false;
  gallery->dragEnter = [&](crv::DragItem& obj, int) {
    seen.push_back("enter " + obj.FolderItem());
    // Returning true refuses the drag, as the second half shows: no ring and no drop.
    return refuse;
  };
  gallery->dropObject = [&](crv::DragItem& obj, int) {
    seen.push_back("drop " + obj.FolderItem() + (gallery->dropRing().shouldDraw() ? " ring" : ""));
  };
  show();
  laidOut();

  // Drags from the source onto the gallery and waits for the events expected.
  const auto dragOver = [&](std::size_t events) {
    dragging = false;
    seen.clear();
    // From the source's centre to the gallery's point 150, 140, both in screen coordinates.
    skelby::test::dragBy(screenX(*source, 40), screenY(*source, 40), screenX(*gallery, 150) - screenX(*source, 40),
                         screenY(*gallery, 140) - screenY(*source, 40), 10);
    // Waits for the drag to have started and for the number of events expected.
    ASSERT_TRUE(eventually([&] { return dragging && seen.size() >= events; }));
    settle();
  };
  dragOver(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter " + path, "drop " + path}));
  EXPECT_EQ(ns::View(gallery->dropRing().native()).superview().get(), gallery->native())
      << "the ring covered the whole view";
  EXPECT_FALSE(gallery->dropRing().shouldDraw());

  refuse = true;
  // The ring is taken off first, so the refused drag can pass the check only by not adding it
  // again.
  ns::View(gallery->dropRing().native()).removeFromSuperview();
  dragOver(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter " + path}));
  EXPECT_FALSE(ns::View(gallery->dropRing().native()).superview()) << "no ring for a refused drag";
}

// A file manager's drag: files from another X client, offered as a URI
// list, enter at the gallery with their paths and drop there; a gallery that
// refuses them tells the source so, and nothing is dropped.
TEST_F(FlexView, files_dragged_from_another_program_are_dropped_on_the_gallery) {
  gallery->setWidth(300);
  appendItems(3);
  // The space in the file name must come through the URI list and arrive as the plain path.
  const std::string path = testing::TempDir() + "notch template 2.txt";
  std::ofstream(path) << "template";
  gallery->acceptFileDrop("txt");
  std::vector<std::string> seen;
  bool refuse = false;
  gallery->dragEnter = [&](crv::DragItem& obj, int) {
    seen.push_back("enter " + obj.FolderItem());
    return refuse;
  };
  gallery->dropObject = [&](crv::DragItem& obj, int) { seen.push_back("drop " + obj.FolderItem()); };
  show();
  laidOut();

  const auto dragIn = [&] {
    seen.clear();
    skelby::test::ForeignFileDrag drag(screenX(*gallery, 150), screenY(*gallery, 140), {path});
    std::optional<std::string> outcome;
    EXPECT_TRUE(skelby::test::runLoopUntil([&] { return (outcome = drag.outcome()).has_value(); },
                                           skelby::test::ForeignFileDrag::kLongestDrag));
    settle();
    // A drag with no outcome within kLongestDrag gives "still dragging", so the comparison fails
    // with a readable value.
    return outcome.value_or("still dragging");
  };
  EXPECT_EQ(dragIn(), "dropped");
  EXPECT_EQ(seen, (std::vector<std::string>{"enter " + path, "drop " + path}));

  refuse = true;
  EXPECT_EQ(dragIn(), "refused");
  EXPECT_EQ(seen, (std::vector<std::string>{"enter " + path}));
}

// An animated pass carries the items to their new places over the
// transaction's duration: on the way they are seen between the two.
TEST_F(FlexView, an_animated_pass_moves_the_items_on_screen) {
  auto items = appendItems(1);
  show();
  laidOut();
  // The only item is centred: (380 - 100) / 2 + 10 = 150.
  ASSERT_EQ(items[0]->Left(), 150);
  gallery->setJustifyContent(TKFlexViewJustifyValue::end);  // a plain request first
  gallery->updateLayout(true);                               // the animated one wins
  std::vector<int> lefts;
  // Samples the item's left on every poll until no layout pass is pending and the animator has no
  // queued or running group.
  ASSERT_TRUE(eventually([&] {
    lefts.push_back(items[0]->Left());
    return gallery->awaitingLayoutUpdate() == 0 && services::TKControlAnimator::queuedGroupCount() == 0 &&
           services::TKControlAnimator::runningGroupCount() == 0;
  }));
  // Justified to the end: 380 - 100 + 10 = 290.
  EXPECT_EQ(items[0]->Left(), 290);
  EXPECT_TRUE(std::any_of(lefts.begin(), lefts.end(), [](int left) { return left > 150 && left < 290; }))
      << "seen on the way";
  const auto colour = pixelOf(colourOf(0));
  EXPECT_EQ(pixelOnceItIs(*gallery, 290 + 50, 40, colour), colour);
}

SKELBY_CASE_DESKTOPS(FlexView, the_bordered_style_insets_the_content_over_a_background_box,
                     skelby::test::kOnTheBareServer, "the views' geometry is the program's own on every desktop");
TEST_F(FlexView, the_bordered_style_insets_the_content_over_a_background_box) {
  show();
  laidOut();
  EXPECT_EQ(gallery->clipView().Left(), 0);
  // Borderless: the clip view starts at the view's left edge and is 280 high.
  EXPECT_EQ(gallery->clipView().Height(), 280);
  gallery->setBackgroundStyle(TKFlexViewStyleValue::bordered);
  EXPECT_EQ(gallery->clipView().Left(), 1);
  EXPECT_EQ(gallery->clipView().Top(), 1);
  // Bordered insets by 1 on each side: 280 - 2 = 278; the scroll bar sits 1 point in from the
  // view's right edge at 400.
  EXPECT_EQ(gallery->clipView().Height(), 278);
  EXPECT_EQ(gallery->vScrollbar().Left(), 400 - (gallery->vScrollbar().Width() + 1));
  const ns::View self(gallery->native());
  ASSERT_GE(self.subviews().count(), 1UL);
  // Subviews run from back to front, so the first one lies behind the content.
  const ns::View box(self.subviews().objectAt(0));
  EXPECT_TRUE(std::string(object_getClassName(box.get())).starts_with("NSBox")) << "under the content";
  EXPECT_FALSE(box.isHidden());
  gallery->setBackgroundStyle(TKFlexViewStyleValue::borderless);
  // Borderless hides the box rather than removing it.
  EXPECT_TRUE(box.isHidden());
  EXPECT_EQ(gallery->clipView().Left(), 0);
  // 7 is neither style; the same box is shown again, not a second one made.
  gallery->setBackgroundStyle(static_cast<TKFlexViewStyleValue>(7));
  EXPECT_FALSE(box.isHidden()) << "any other value is bordered";
  EXPECT_EQ(ns::View(gallery->native()).subviews().objectAt(0), box.get()) << "made once";
}

// A header row takes a whole row, lies above the other items and sticks to
// the top while its section scrolls under it.
TEST_F(FlexView, a_header_row_sticks_to_the_top_while_its_section_scrolls) {
  auto header = makeItem(9, 50, 30);
  header->setIsHeaderRow(true);
  gallery->append(header);
  auto items = appendItems(20);
  std::vector<std::string> changes;
  gallery->headerChanged = [&](TKFlexViewItem* previous, TKFlexViewItem* current) {
    changes.push_back(std::string(previous ? "row" : "nil") + " " + (current ? "row" : "nil"));
  };
  show();
  laidOut();
  // The header spans the content width of 380.
  EXPECT_EQ(header->Width(), 380);
  EXPECT_EQ(header->Top(), 10);
  // The first item starts below the 30-high header and the 12-point gap: 10 + 30 + 12 = 52.
  EXPECT_EQ(items[0]->Top(), 52);
  const ns::View document(gallery->documentView().native());
  // Subviews run from back to front, so the last one draws over the items.
  EXPECT_EQ(document.subviews().objectAt(document.subviews().count() - 1), header->native()) << "in front";

  // At 100 the header is pinned at the top of the visible area, while the first item scrolls on to
  // 52 - 100 = -48.
  gallery->setScrollPosition(100);
  EXPECT_EQ(gallery->currentHeader(), header.get());
  EXPECT_EQ(header->Top(), 0) << "at the pin line";
  EXPECT_EQ(items[0]->Top(), 52 - 100);
  const auto colour = pixelOf(colourOf(9));
  EXPECT_EQ(pixelOnceItIs(*gallery, 200, 5, colour), colour) << "over the items scrolled under it";
  gallery->setScrollPosition(0);
  EXPECT_EQ(gallery->currentHeader(), nullptr);
  EXPECT_EQ(header->Top(), 10);
  // Pinning reports nil to row, unpinning row to nil, and nothing else is raised.
  EXPECT_EQ(changes, (std::vector<std::string>{"nil row", "row nil"}));
}

}  // namespace
}  // namespace controls
