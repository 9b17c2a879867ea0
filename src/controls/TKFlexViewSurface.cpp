// What the gallery's layout and scrolling read of and do to the view: the
// child views, the items, the scroll bar, the animation of a pass and of the
// snap back, the wheel, the background styles and the frame.
#include "TKFlexView.h"

#include "bridge/AppKit.h"
#include "corvane/Graphics.h"
#include "kit/LaunchSetup.h"
#include "kit/ValueConversionNames.h"
#include "kit/WindowUtilities.h"
#include "objc/ns/Application.h"
#include "objc/ns/Box.h"
#include "objc/ns/Collections.h"
#include "objc/ns/View.h"
#include "objc/Runtime.h"
#include "services/TKControlAnimator.h"

namespace controls {

base::IntRect TKFlexView::clipFrame() const { return clipView_->Bounds(); }
base::IntRect TKFlexView::documentFrame() const { return documentView_->Bounds(); }
void TKFlexView::setDocumentLeft(int left) { documentView_->setLeft(left); }
void TKFlexView::setDocumentWidth(int width) { documentView_->setWidth(width); }
void TKFlexView::setDocumentTop(int top) { documentView_->setTop(top); }
void TKFlexView::setDocumentHeight(int height) { documentView_->setHeight(height); }

// Rebuilds frames_ from items_ on every call, so the span follows the current order. The span
// stays valid only until frames_ next changes, and items_ keeps ownership of the items.
std::span<FlexItemFrame* const> TKFlexView::layoutItems() {
  frames_.clear();
  for (const auto& item : items_) frames_.push_back(item.get());
  return frames_;
}

// Removing and re-adding the header's native view makes it the document view's last subview, so it
// draws above the items that scroll under it. The extra retain keeps the view alive between the
// removal and the re-adding.
void TKFlexView::bringToFront(FlexItemFrame& header) {
  const ns::View view(static_cast<TKFlexViewItem&>(header).native());
  const objc::Ref keep = objc::Ref::retain(view.get());
  view.removeFromSuperviewWithoutNeedingDisplay();
  ns::View(documentView_->native()).addSubview(view);
}

void TKFlexView::raiseUpdateLayout() {
  if (updateLayoutEvent) updateLayoutEvent();
}

void TKFlexView::raiseHeaderChanged(FlexItemFrame* previous, FlexItemFrame* current) {
  if (headerChanged) {
    headerChanged(static_cast<TKFlexViewItem*>(previous), static_cast<TKFlexViewItem*>(current));
  }
}

void TKFlexView::raiseScrollChanged() {
  if (scrollchanged) scrollchanged();
}

// Returns false when the desktop's animations are off, so the pass moves items at once. Otherwise
// every item is registered with the current animator, which is kept in passAnimator_ so
// animationEndsWith can attach a completion to it.
bool TKFlexView::beginAnimatedPass(std::span<FlexItemFrame* const> items) {
  if (!Pelkit::animationUse()) return false;
  passAnimator_ = services::TKControlAnimator::currentAnimator();
  for (FlexItemFrame* item : items) passAnimator_->registerControl(static_cast<TKFlexViewItem*>(item), 0);
  return true;
}

void TKFlexView::animationEndsWith(std::function<void()> completion) {
  // If no pass took an animator, nothing is attached and the completion does not run from here.
  if (!passAnimator_) return;
  // The group finishes on the main loop, maybe after the view is gone.
  passAnimator_->completionHandler = [alive = std::weak_ptr<const bool>(lifeToken_), completion = std::move(completion)] {
    if (!alive.expired()) completion();
  };
}

std::int64_t TKFlexView::scrollBarValue() const { return vScrollbar_->value(); }
std::int64_t TKFlexView::scrollBarMinimum() const { return vScrollbar_->Minimum(); }
std::int64_t TKFlexView::scrollBarMaximum() const { return vScrollbar_->maximum(); }
std::int64_t TKFlexView::scrollBarLineStep() const { return vScrollbar_->LineStep(); }
std::int64_t TKFlexView::scrollBarPageStep() const { return vScrollbar_->PageStep(); }
void TKFlexView::setScrollBarValue(std::int64_t value) { vScrollbar_->setValue(value); }
void TKFlexView::setScrollBarMaximum(std::int64_t maximum) { vScrollbar_->setMaximum(maximum); }
void TKFlexView::setScrollBarPageStep(std::int64_t step) { vScrollbar_->setPageStep(step); }

// The gesture flag is the scroll thief's visibility, so setting it shows or hides that canvas.
bool TKFlexView::gestureActive() const { return scrollThief_->Visible(); }
void TKFlexView::setGestureActive(bool active) { scrollThief_->setVisible(active); }

// X reports no momentum: a gesture's end is made after its scrolling has
// paused (ScrollGestureSynthesizer), when no further event follows.
bool TKFlexView::scrollEventFollowsSoon() { return false; }

// The document view is registered before move runs, so the frame change made by move falls within
// this half-second transaction, which ends when the function returns.
void TKFlexView::snapBack(const std::function<void()>& move) {
  services::TKControlAnimator animator("TKFlexView.handleMouseWheelScrollEnded");
  animator.setDuration(0.5);
  if (!animationTimingFunction.empty()) animator.setTimingFunction(animationTimingFunction);
  animator.registerControl(documentView_.get(), 0);
  move();
}

// Wheel clicks arrive in lines, positive towards the bottom; the gesture
// synthesizer counts towards the top, as the scroll events it makes.
bool TKFlexView::handleMouseWheel(int deltaY) {
  // Example: a deltaY of 3 (three lines towards the bottom) reaches the synthesizer as -3. The
  // event is always reported as handled.
  gestures_.wheelClicks(-deltaY);
  return true;
}

// ---- Background ------------------------------------------------------------

int TKFlexView::clipWidthToScrollBar() const {
  // Example without an overlaying scroll bar: clip view left 1 and scroll bar left 185 give a
  // width of 184.
  const double right = vScrollbar_->overlaysContent() ? Pelkit::right(*vScrollbar_) : vScrollbar_->Left();
  return base::truncateTowardZero<int>(right - clipView_->Left());
}

void TKFlexView::vScrollbar_styleChanged() {
  const int width = clipWidthToScrollBar();
  // An unchanged width returns early, so a style change that keeps the width asks for no layout.
  if (width == clipView_->Width()) return;
  clipView_->setWidth(width);
  updateLayout(true);
}

void TKFlexView::setBackgroundStyle(TKFlexViewStyleValue style) {
  mstyle = style;
  // The bordered style leaves a 1-point frame round the clip view for the border that Event_Paint
  // draws. Example: a height of 300 gives the clip view a top of 1 and a height of 298.
  const int inset = style == TKFlexViewStyleValue::borderless ? 0 : 1;
  clipView_->setBounds({inset, inset, clipView_->Width(), Height() - 2 * inset});
  // The scroll bar sits at the right edge inside the same inset, with the clip view's top and
  // height. The clip width is then recomputed, because it depends on where the scroll bar now
  // sits.
  vScrollbar_->setBounds(
      {Width() - (vScrollbar_->Width() + inset), clipView_->Top(), vScrollbar_->Width(), clipView_->Height()});
  clipView_->setWidth(clipWidthToScrollBar());
  // The box needs the native view, so nothing is made before the control has a handle. The box is
  // made once; after that it is only shown or hidden.
  if (inset == 1 && Handle() != 0) {
    if (!baseRow) {
      baseRow = ns::Box::make({1, 1, Width() - 2.0, Height() - 2.0});
      const ns::Box box(baseRow.get());
      box.setAutoresizingMask(ns::ViewWidthSizable | ns::ViewHeightSizable);
      box.setWantsLayer(true);
      box.setBoxType(ns::BoxCustom);
      box.setBorderWidth(0);
      // The fill is the first of the system's alternating content background colours.
      box.setFillColor(ns::Array(objc::objectOf(AppKit::NSColor_alternatingContentBackgroundColors())).objectAt(0));
      // The box is placed below the clip view among the control's subviews, so it shows behind the
      // items. Its autoresizing mask keeps it at the control's size.
      ns::View(native()).addSubview(box, ns::WindowBelow, ns::View(clipView_->native()));
    } else {
      ns::View(baseRow.get()).setHidden(false);
    }
  } else if (inset == 0 && baseRow) {
    ns::View(baseRow.get()).setHidden(true);
  }
  Invalidate(true);
}

void TKFlexView::Event_Paint(crv::Graphics& g) {
  // The borderless style draws no border unless the user has asked for increased contrast.
  if (mstyle == TKFlexViewStyleValue::borderless && !ns::Workspace::shared().accessibilityDisplayShouldIncreaseContrast()) return;
  g.setDrawingColor(Pelkit::corvaneColorFromNSColor(objc::objectOf(AppKit::NSColor_seperatorColorToUse())));
  g.setPenSize(1);
  g.DrawRectangle(0, 0, g.Width(), g.Height());
}

// ---- Drag and drop -----------------------------------------------------------

void TKFlexView::acceptFileDrop(const std::string& fileType) { clipView_->AcceptFileDrop(fileType); }

bool TKFlexView::clipView_DragEnter(crv::DragItem& obj, int action) {
  // A true from the owner is passed on, and no ring is shown.
  if (dragEnter && dragEnter(obj, action)) return true;
  dropRing_->showInNSView(Handle());
  return false;
}

bool TKFlexView::Event_DragEnter(crv::DragItem& obj, int action) {
  if (dragEnter && dragEnter(obj, action)) return true;
  dropRing_->showInControl(*clipView_);
  return false;
}

void TKFlexView::hideRingAndRaise(const std::function<void(crv::DragItem&, int)>& event, crv::DragItem& obj,
                                  int action) {
  // The ring is hidden before the owner's handler runs, so it is gone whatever that handler does.
  dropRing_->hide();
  if (event) event(obj, action);
}

}  // namespace controls
