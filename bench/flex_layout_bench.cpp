// The gallery's layout pass and scroll step as the view runs them, on plain
// values: one pass over 10, 100 and 1000 items, and one wheel step through
// the scroll bar, the content and the sticky header. Both should grow no
// faster than linearly with the items (the fitted complexity is printed).
//
//   build/bench/flex_layout_bench
#include "controls/FlexViewCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace controls;

class PlainGallery;

// An item whose position is kept within the document view, as a child
// view's is.
class PlainItem final : public FlexItemFrame {
 public:
  PlainItem(const PlainGallery& gallery, int width, int height, bool header)
      : gallery_(gallery), width_(width), height_(height), header_(header) {}
  bool layoutVisible() const override { return true; }
  base::IntRect layoutFrame() const override;
  void layoutSetLeft(int left) override;
  void layoutSetTop(int top) override;
  bool layoutHeaderRow() const override { return header_; }
  int layoutTopOffset() const override { return topOffset_; }
  void layoutSetTopOffset(int offset) override { topOffset_ = offset; }

 private:
  const PlainGallery& gallery_;
  int width_, height_;
  bool header_;
  int x_ = 0, y_ = 0, topOffset_ = 0;
};

class PlainGallery final : public FlexViewSurface {
 public:
  // `count` items of 160 by 130 in a gallery 560 wide, a header row before
  // every tenth one.
  explicit PlainGallery(int count) : core(*this) {
    core.contentPadding = {10, 10, 10, 10};
    core.cellSpacingHorizontal = 12;
    core.cellSpacingVertical = 12;
    core.mJustifyContent = TKFlexViewJustifyValue::center;
    for (int i = 0; i < count; ++i) {
      const bool header = i % 10 == 0;
      owned_.push_back(std::make_unique<PlainItem>(*this, header ? 540 : 160, header ? 30 : 130, header));
      items_.push_back(owned_.back().get());
    }
  }

  base::IntRect clipFrame() const override { return clip_; }
  base::IntRect documentFrame() const override { return document_; }
  void setDocumentLeft(int left) override { document_.origin.x = left; }
  void setDocumentWidth(int width) override { document_.size.width = width; }
  void setDocumentTop(int top) override { document_.origin.y = top; }
  void setDocumentHeight(int height) override { document_.size.height = height; }
  std::span<FlexItemFrame* const> layoutItems() override { return items_; }
  void bringToFront(FlexItemFrame&) override {}
  void raiseUpdateLayout() override {}
  void raiseHeaderChanged(FlexItemFrame*, FlexItemFrame*) override {}
  void raiseScrollChanged() override {}
  bool beginAnimatedPass(std::span<FlexItemFrame* const>) override { return false; }
  void animationEndsWith(std::function<void()>) override {}
  std::int64_t scrollBarValue() const override { return value_; }
  std::int64_t scrollBarMinimum() const override { return 0; }
  std::int64_t scrollBarMaximum() const override { return maximum_; }
  std::int64_t scrollBarLineStep() const override { return 20; }
  std::int64_t scrollBarPageStep() const override { return pageStep_; }
  void setScrollBarValue(std::int64_t value) override {
    const std::int64_t kept = std::clamp<std::int64_t>(value, 0, maximum_);
    if (kept == value_) return;
    value_ = kept;
    core.scrollBarValueChanged();
  }
  void setScrollBarMaximum(std::int64_t maximum) override {
    maximum_ = std::max<std::int64_t>(maximum, 0);
    if (value_ > maximum_) setScrollBarValue(maximum_);
  }
  void setScrollBarPageStep(std::int64_t step) override { pageStep_ = step; }
  bool gestureActive() const override { return false; }
  void setGestureActive(bool) override {}
  bool scrollEventFollowsSoon() override { return false; }
  void snapBack(const std::function<void()>& move) override { move(); }

  FlexViewCore core;

 private:
  base::IntRect clip_{0, 0, 560, 400};
  base::IntRect document_{0, 0, 540, 0};
  std::vector<std::unique_ptr<PlainItem>> owned_;
  std::vector<FlexItemFrame*> items_;
  std::int64_t value_ = 0, maximum_ = 0, pageStep_ = 20;
};

base::IntRect PlainItem::layoutFrame() const {
  const base::IntRect d = gallery_.documentFrame();
  return {d.x() + x_, d.y() + y_, width_, height_};
}
void PlainItem::layoutSetLeft(int left) { x_ = left - gallery_.documentFrame().x(); }
void PlainItem::layoutSetTop(int top) { y_ = top - gallery_.documentFrame().y(); }

void layoutPass(benchmark::State& state) {
  PlainGallery gallery(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    gallery.core.requestLayout(controls::LayoutPass::Plain);
    gallery.core.runPendingLayout();
    benchmark::DoNotOptimize(gallery.core.mcontentHeight);
  }
  state.SetComplexityN(state.range(0));
}

// One wheel line of 20 points, down and back up in turn, in the middle of the
// content: the scroll bar, the document view and the sticky header move.
void scrollStep(benchmark::State& state) {
  PlainGallery gallery(static_cast<int>(state.range(0)));
  gallery.core.updateLayoutInternal(controls::LayoutPass::Plain);
  gallery.setScrollBarValue(static_cast<std::int64_t>(gallery.core.mcontentHeight / 2));
  double direction = -1;
  for (auto _ : state) {
    gallery.core.handleMouseWheel({.deltaY = direction});
    direction = -direction;
    benchmark::DoNotOptimize(gallery.core.mscrollPosition);
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(layoutPass)->Arg(10)->Arg(100)->Arg(1000)->Complexity();
BENCHMARK(scrollStep)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
