/*
 * Gives FlexViewCore a surface made of plain fields, so layout and scrolling can be checked
 * without views. FakeItem keeps its place as offsets from the document view, so moving the
 * document moves every item with no call on the items, while layoutSetLeft and layoutSetTop turn
 * absolute values back into offsets. FlexFixture answers the core's surface calls from its fields
 * and appends each event to log in the order the core raised it. Setting the scroll bar's value or
 * maximum leads back into the core through scrollBarValueChanged.
 */
#pragma once
// A gallery made of plain values for the layout and scrolling tests: a clip
// view, a document view whose items move with it (their positions are kept
// within the document, as child views' are), a scroll bar that keeps its
// value in range and reports changes, and a log of the events raised.

#include "controls/FlexViewCore.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace controls::test {

class FlexFixture;

class FakeItem final : public FlexItemFrame {
 public:
  FakeItem(FlexFixture& gallery, std::string itemName, int itemWidth, int itemHeight, bool headerRow = false,
           bool shown = true)
      : gallery_(gallery),
        name(std::move(itemName)),
        width(itemWidth),
        height(itemHeight),
        header(headerRow),
        visible(shown) {}

  bool layoutVisible() const override { return visible; }
  base::IntRect layoutFrame() const override;
  void layoutSetLeft(int left) override;
  void layoutSetTop(int top) override;
  bool layoutHeaderRow() const override { return header; }
  int layoutTopOffset() const override { return topOffset; }
  void layoutSetTopOffset(int offset) override { topOffset = offset; }

  // Left relative to the clip view, as the worked examples give it.
  int leftInClip() const;
  int topInDocument() const { return y; }

  // The item reads the document and clip frames from its fixture on each call, so it must not
  // outlive the fixture.
  FlexFixture& gallery_;
  std::string name;
  int width, height;
  bool header, visible;
  int x = 0, y = 0;  // within the document view
  int topOffset = 0;
};

class FlexFixture final : public FlexViewSurface {
 public:
  FlexFixture() : core(*this) {}

  // owned keeps the items alive, while items holds the raw pointers that layoutItems hands out, in
  // the order add was called. The returned reference stays valid as owned grows, because only the
  // unique_ptrs move.
  FakeItem& add(const std::string& name, int width, int height, bool header = false, bool visible = true) {
    owned.push_back(std::make_unique<FakeItem>(*this, name, width, height, header, visible));
    items.push_back(owned.back().get());
    return *owned.back();
  }

  base::IntRect clipFrame() const override { return clip; }
  base::IntRect documentFrame() const override { return document; }
  void setDocumentLeft(int left) override { document.origin.x = left; }
  void setDocumentWidth(int width) override { document.size.width = width; }
  void setDocumentTop(int top) override { document.origin.y = top; }
  void setDocumentHeight(int height) override { document.size.height = height; }
  std::span<FlexItemFrame* const> layoutItems() override { return items; }
  // The cast holds only for items that came through add.
  void bringToFront(FlexItemFrame& header) override {
    log.push_back("front " + static_cast<FakeItem&>(header).name);
  }
  // The entry is logged before the hook runs, so anything the hook logs comes after it.
  void raiseUpdateLayout() override {
    log.push_back("updateLayout");
    if (onUpdateLayout) onUpdateLayout();
  }
  void raiseHeaderChanged(FlexItemFrame* previous, FlexItemFrame* current) override {
    log.push_back("headerChanged " + nameOf(previous) + " " + nameOf(current));
  }
  void raiseScrollChanged() override { log.push_back("scrollchanged"); }
  // Records how many items the core registered and returns animationOn to choose whether the pass
  // animates. The completion is stored and not run, so a test finishes the animation by calling
  // animationCompletion itself.
  bool beginAnimatedPass(std::span<FlexItemFrame* const> registered) override {
    registeredCount = registered.size();
    return animationOn;
  }
  void animationEndsWith(std::function<void()> completion) override { animationCompletion = std::move(completion); }

  std::int64_t scrollBarValue() const override { return value; }
  std::int64_t scrollBarMinimum() const override { return 0; }
  std::int64_t scrollBarMaximum() const override { return maximum; }
  std::int64_t scrollBarLineStep() const override { return lineStep; }
  std::int64_t scrollBarPageStep() const override { return pageStep; }
  // Clamps to 0..maximum, a negative maximum counting as 0, and returns early when nothing
  // changes, so the core hears only real changes. With maximum 100 and value 100, setting 150
  // keeps 100 and notifies nothing.
  void setScrollBarValue(std::int64_t v) override {
    const std::int64_t kept = std::clamp<std::int64_t>(v, 0, std::max<std::int64_t>(maximum, 0));
    if (kept == value) return;
    value = kept;
    core.scrollBarValueChanged();
  }
  // Only lowering the maximum below the value moves the value, through the clamping setter. With
  // value 5, a maximum of -3 clamps the value to 0 and notifies the core.
  void setScrollBarMaximum(std::int64_t m) override {
    maximum = m;
    if (value > maximum) setScrollBarValue(maximum);
  }
  void setScrollBarPageStep(std::int64_t step) override { pageStep = step; }
  // Backed by thiefVisible, which tests may also set directly.
  bool gestureActive() const override { return thiefVisible; }
  void setGestureActive(bool active) override { thiefVisible = active; }
  bool scrollEventFollowsSoon() override { return eventFollows; }
  // The move runs at once, with nothing animated between the log entry and it.
  void snapBack(const std::function<void()>& move) override {
    log.push_back("snapBack");
    move();
  }

  static std::string nameOf(FlexItemFrame* item) {
    return item == nullptr ? "nil" : static_cast<FakeItem*>(item)->name;
  }

  // The clip and the document share one coordinate space, with the document 21 points in on both
  // axes, so an item at x 0 has leftInClip 21.
  base::IntRect clip{0, 0, 560, 277};
  base::IntRect document{21, 21, 243, 100};
  std::vector<std::unique_ptr<FakeItem>> owned;
  std::vector<FlexItemFrame*> items;
  std::vector<std::string> log;
  std::function<void()> onUpdateLayout;
  std::size_t registeredCount = 0;
  bool animationOn = true;
  std::function<void()> animationCompletion;
  std::int64_t value = 0, maximum = 100, lineStep = 1, pageStep = 20;
  bool thiefVisible = false;
  bool eventFollows = false;
  // Declared last, so it is constructed after every field it may read through the surface, and it
  // is destroyed first.
  FlexViewCore core;
};

// The document origin (21,21) plus item offsets (5,10) gives a frame at (26,31).
inline base::IntRect FakeItem::layoutFrame() const {
  const base::IntRect d = gallery_.documentFrame();
  return {d.x() + x, d.y() + y, width, height};
}
// This is the inverse of layoutFrame: left 26 with the document at 21 stores x 5.
inline void FakeItem::layoutSetLeft(int left) { x = left - gallery_.documentFrame().x(); }
inline void FakeItem::layoutSetTop(int top) { y = top - gallery_.documentFrame().y(); }
inline int FakeItem::leftInClip() const { return gallery_.documentFrame().x() + x - gallery_.clipFrame().x(); }

}  // namespace controls::test
