/*
 * Lays out a gallery's items in rows on a surface, keeps a header pinned while scrolling, and
 * drives the scroll position and scroll bar, including a rubber-band touchpad gesture.
 * requestLayout only records a pending pass, and runPendingLayout runs it. Each pass sizes the
 * document, places the rows, sets the content height, positions the document vertically and then
 * re-pins the header. setScrollPosition and setContentHeight both do nothing beyond storing the
 * value until a first pass has set contentRect.
 */
#include "FlexViewCore.h"

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

// Drops the fraction toward zero, so 3.7 gives 3 and -3.7 gives -3.
int whole(double value) { return base::truncateTowardZero<int>(value); }

}  // namespace

void FlexViewCore::requestLayout(LayoutPass pass) {
  // 0 means no pass pending, 1 plain and 2 animated. Taking the maximum keeps a plain request from
  // downgrading a pending animated one.
  awaitingLayoutUpdate = std::max(awaitingLayoutUpdate, pass == LayoutPass::Animated ? 2 : 1);
}

void FlexViewCore::runPendingLayout() {
  if (awaitingLayoutUpdate == 1) {
    updateLayoutInternal(LayoutPass::Plain);
  } else if (awaitingLayoutUpdate == 2) {
    updateLayoutInternal(LayoutPass::Animated);
  }
}

void FlexViewCore::updateLayoutInternal(LayoutPass pass) {
  // Cleared first, so a request made during the pass, for example from the update-layout handler,
  // stays pending for the next run.
  awaitingLayoutUpdate = 0;

  const base::IntRect clip = surface_.clipFrame();
  const double horizontalMargins = insets.left + insets.right + contentPadding.left + contentPadding.right;
  // The area inside insets and padding. For example, clip width 400 with insets of 10 and padding
  // of 5 on each side gives x 15 and width 370.
  contentRect = base::DoubleRect(insets.left + contentPadding.left, insets.top + contentPadding.top,
                                 clip.width() - horizontalMargins,
                                 clip.height() - (contentPadding.top + contentPadding.bottom + insets.top +
                                                  insets.bottom));
  surface_.setDocumentLeft(whole(clip.x() + insets.left + contentPadding.left));
  surface_.setDocumentWidth(whole(clip.width() - horizontalMargins));

  surface_.raiseUpdateLayout();

  // The owner may have changed the items in its handler: read them now.
  const std::span<FlexItemFrame* const> items = surface_.layoutItems();
  // Animates only when the pass asks for it and the surface agrees to begin.
  const bool animating = pass == LayoutPass::Animated && surface_.beginAnimatedPass(items);

  // With no items the content height is the whole area, and no rows, headers or vertical position
  // are touched.
  if (items.empty()) {
    setContentHeight(contentRect->height());
    return;
  }

  headers.clear();
  for (FlexItemFrame* item : items) {
    if (!item->layoutHeaderRow()) continue;
    // Brought to front so that, once pinned, a header draws above the items scrolling beneath it.
    surface_.bringToFront(*item);
    headers.push_back(item);
  }

  const base::IntRect document = surface_.documentFrame();
  const double startX = 0;
  std::vector<FlexItemFrame*> row;
  int rowY = 0;
  int x = 0;
  double itemsWidth = 0;
  double rowHeight = 0;
  for (FlexItemFrame* item : items) {
    if (!item->layoutVisible()) continue;
    const base::IntRect frame = item->layoutFrame();
    // For example, with document width 300, x 200 and an item 120 wide, 320 > 300 starts a new
    // row. An item wider than the document still goes alone into an empty row.
    const bool startsRow = document.width() < frame.width() + x || item->layoutHeaderRow();
    if (startsRow && !row.empty()) {
      updateRowSpacing(row, itemsWidth, document.width(), startX);
      row.clear();
      // Next row top = this row's top + its tallest item + vertical spacing.
      rowY = whole(rowY + rowHeight + cellSpacingVertical);
      x = whole(startX);
      itemsWidth = 0;
      rowHeight = 0;
    }
    // The top is set now, while the left waits until the row is complete and can be justified.
    item->layoutSetTop(rowY + document.y());
    rowHeight = std::max(rowHeight, static_cast<double>(frame.height()));
    row.push_back(item);
    itemsWidth += frame.width();
    x = whole(x + frame.width() + cellSpacingHorizontal);
  }
  // The last row is justified here, since the loop only flushes a row when the next one starts.
  if (!row.empty()) updateRowSpacing(row, itemsWidth, contentRect->width(), startX);

  // Records each header's laid-out place relative to the document top, where stickHeader returns
  // it once it is unpinned.
  for (FlexItemFrame* header : headers) header->layoutSetTopOffset(header->layoutFrame().y() - document.y());

  if (animating) {
    // Reads mcontentHeight when the animation ends, after the assignment below has updated it.
    surface_.animationEndsWith([this] { surface_.setDocumentHeight(whole(mcontentHeight)); });
  } else {
    surface_.setDocumentHeight(whole(rowY + rowHeight));
  }
  // The bottom of the last row, without trailing vertical spacing.
  setContentHeight(rowY + rowHeight);

  contentPositionY = contentRect->y() + clip.y();
  // Center and bottom apply only when the document is shorter than the area. Center never moves
  // above the top position. For example, bottom with area y 10, height 500 and content 200 gives
  // 310.
  if (surface_.documentFrame().height() < contentRect->height()) {
    switch (malignContent) {
      case TKFlexViewAlignContentValue::center:
        contentPositionY =
            std::max(contentRect->y() + (contentRect->height() - mcontentHeight) / 2, contentPositionY);
        break;
      case TKFlexViewAlignContentValue::bottom:
        contentPositionY = contentRect->height() + contentRect->y() - mcontentHeight;
        break;
      default:
        break;
    }
  }

  const double documentTop = contentPositionY - mscrollPosition;
  if (surface_.documentFrame().y() != documentTop) surface_.setDocumentTop(whole(documentTop));

  stickHeader();
}

void FlexViewCore::updateRowSpacing(std::span<FlexItemFrame* const> row, double itemsWidth, double availableWidth,
                                    double startX) {
  const double n = static_cast<double>(row.size());
  const double g = cellSpacingHorizontal;
  const int documentLeft = surface_.documentFrame().x();

  if (mJustifyContent == TKFlexViewJustifyValue::equalCells) {
    // For example, available width 300, three items and gap 10 give cells of 280 / 3 = 93.33. An
    // item 73 wide gets a free width of 20.33 and sits 10.17 into its cell; a wider item gets no
    // free width and starts at its cell's left.
    const double cell = (availableWidth - (n - 1) * g) / n;
    double x = startX;
    for (FlexItemFrame* item : row) {
      const double free = std::max(cell - item->layoutFrame().width(), 0.0);
      item->layoutSetLeft(whole(documentLeft + x + free / 2));
      x += cell + g;
    }
    return;
  }

  double x = startX;
  double gap = g;
  switch (mJustifyContent) {
    case TKFlexViewJustifyValue::end:
      // Ends the row at the available width. For example, available width 300, items 200, three
      // items and gap 10 give x = 80.
      x = startX + (availableWidth - itemsWidth - (n - 1) * g);
      break;
    case TKFlexViewJustifyValue::center:
      x = startX + (availableWidth - itemsWidth - (n - 1) * g) / 2;
      break;
    case TKFlexViewJustifyValue::spaceBetween:
      // A row of one item never uses the gap (a division by zero).
      if (row.size() > 1) gap = (availableWidth - itemsWidth) / (n - 1);
      break;
    case TKFlexViewJustifyValue::spaceEvenly:
      // Spreads the space, padding included, over n + 1 gaps. For example, no padding, width 300,
      // items 200 and three items give a gap of 25 and x = 25.
      gap = (contentPadding.left + availableWidth - itemsWidth + contentPadding.right) / (n + 1);
      x = startX - contentPadding.left + gap;
      break;
    default:
      break;
  }
  // An overfull row keeps its items abutting rather than overlapping through a negative gap.
  gap = std::max(gap, 0.0);
  for (FlexItemFrame* item : row) {
    item->layoutSetLeft(whole(documentLeft + x));
    x += item->layoutFrame().width() + gap;
  }
}

int FlexViewCore::pinLine() const { return whole(surface_.clipFrame().y() + insets.top); }

// Headers are in layout order, so the last one whose laid-out place has reached the pin line wins.
// When the choice changes, the old header goes back to its laid-out place, and the new one is set
// at the pin line on each call.
void FlexViewCore::stickHeader() {
  const int pin = pinLine();
  const int documentTop = surface_.documentFrame().y();
  FlexItemFrame* candidate = nullptr;
  for (FlexItemFrame* header : headers) {
    if (documentTop + header->layoutTopOffset() <= pin) candidate = header;
  }
  if (candidate != currentHeader) {
    surface_.raiseHeaderChanged(currentHeader, candidate);
    if (currentHeader != nullptr) {
      const int place = surface_.documentFrame().y() + currentHeader->layoutTopOffset();
      if (currentHeader->layoutFrame().y() != place) currentHeader->layoutSetTop(place);
    }
    currentHeader = candidate;
  }
  if (candidate != nullptr && candidate->layoutFrame().y() != pin) candidate->layoutSetTop(pin);
}

void FlexViewCore::setScrollPosition(double position) {
  if (position == mscrollPosition) return;
  mscrollPosition = position;
  // Before the first pass only the value is kept.
  if (!contentRect) return;
  surface_.setDocumentTop(whole(contentPositionY - position));
  stickHeader();
  surface_.raiseScrollChanged();
}

void FlexViewCore::setContentHeight(double height) {
  if (height == mcontentHeight) return;
  mcontentHeight = height;
  if (!contentRect) return;
  // The largest scroll is content minus area height, never below 0: content 1200 and area 500 give
  // 700. The position is clamped directly, without moving the document.
  const double largest = std::max(height - contentRect->height(), 0.0);
  if (mscrollPosition > largest) mscrollPosition = largest;
  if (largest != static_cast<double>(surface_.scrollBarMaximum())) {
    surface_.setScrollBarMaximum(base::truncateTowardZero<std::int64_t>(largest));
  }
  const int clipHeight = surface_.clipFrame().height();
  if (surface_.scrollBarPageStep() != clipHeight) surface_.setScrollBarPageStep(clipHeight);
}

void FlexViewCore::scrollBarValueChanged() {
  // During a touchpad gesture the gesture sets the position itself, so scroll-bar moves are not
  // fed back.
  if (!updating) setScrollPosition(static_cast<double>(surface_.scrollBarValue()));
}

// Refits the scroll bar to the clip's current height without running a layout pass.
void FlexViewCore::refitScrollBar() {
  if (!contentRect) return;
  // The clip view's height now, not the one of the last pass.
  const double areaHeight = surface_.clipFrame().height() -
                            (contentPadding.top + contentPadding.bottom + insets.top + insets.bottom);
  const auto largest = base::truncateTowardZero<std::int64_t>(std::max(0.0, mcontentHeight - areaHeight));
  if (largest != surface_.scrollBarMaximum()) surface_.setScrollBarMaximum(largest);
  const int clipHeight = surface_.clipFrame().height();
  if (surface_.scrollBarPageStep() != clipHeight) surface_.setScrollBarPageStep(clipHeight);
}

void FlexViewCore::forget(const FlexItemFrame* item) {
  // Clears both references so stickHeader no longer reaches the item.
  if (currentHeader == item) currentHeader = nullptr;
  std::erase(headers, item);
}

void FlexViewCore::forgetAll() {
  currentHeader = nullptr;
  headers.clear();
}

bool FlexViewCore::handleMouseWheel(const ScrollEventRecord& event) {
  double dy = event.deltaY;
  // Line-based deltas are scaled to points: deltaY 3 with a line step of 10 gives 30.
  if (!event.precise) dy *= static_cast<double>(surface_.scrollBarLineStep());
  const auto stepScrollBar = [&] {
    surface_.setScrollBarValue(
        base::truncateTowardZero<std::int64_t>(static_cast<double>(surface_.scrollBarValue()) - dy));
  };

  if (event.subtype != kTouchpadScrollSubtype) {
    stepScrollBar();
    return true;
  }

  // Taken before this event moves anything.
  const bool outOfRange = mscrollPosition < static_cast<double>(surface_.scrollBarMinimum()) ||
                          mscrollPosition > static_cast<double>(surface_.scrollBarMaximum());
  if (event.phase == ScrollPhase::began) {
    updating = true;
    surface_.setGestureActive(true);
  } else if (event.phase == ScrollPhase::changed) {
    // The rubber band: within the range the content follows one to one;
    // beyond an end each step moves it less, up to the band's reach.
    stepScrollBar();
    const double target = mscrollPosition - dy;
    // How far the target lies from the scroll bar's value. At half of kRubberBandReach, a step
    // moves half of dy; at the reach or beyond, it moves nothing.
    const double overshoot =
        std::trunc(std::abs(target - static_cast<double>(surface_.scrollBarValue())));
    const double factor = std::max(1 - overshoot / kRubberBandReach, 0.0);
    setScrollPosition(mscrollPosition - factor * dy);
  } else if (event.momentumPhase == ScrollPhase::changed && surface_.gestureActive()) {
    stepScrollBar();
    setScrollPosition(static_cast<double>(surface_.scrollBarValue()) - dy);
  } else if (event.phase == ScrollPhase::cancelled || event.phase == ScrollPhase::ended) {
    // When another scroll event follows soon, ending waits for it.
    if (!surface_.scrollEventFollowsSoon()) handleMouseWheelScrollEnded();
  } else if (event.momentumPhase == ScrollPhase::began) {
    // Momentum that starts already past an end is ended at once.
    if (outOfRange) handleMouseWheelScrollEnded();
  } else if (event.momentumPhase == ScrollPhase::ended) {
    handleMouseWheelScrollEnded();
  }
  return true;
}

void FlexViewCore::handleMouseWheelScrollEnded() {
  if (mscrollPosition < static_cast<double>(surface_.scrollBarMinimum()) ||
      mscrollPosition > static_cast<double>(surface_.scrollBarMaximum())) {
    // Animates back into range, then sets the position from the scroll bar's value.
    surface_.snapBack([this] { setScrollPosition(static_cast<double>(surface_.scrollBarValue())); });
  }
  updating = false;
  surface_.setGestureActive(false);
}

}  // namespace controls
