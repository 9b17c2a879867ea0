/*
 * Forwards every message of a native canvas view to the control, through a DrawnViewTarget that
 * the control owns and that calls the control's handlers and accessors. Paint, mouse, key, resize
 * and drag messages each reach the matching std::function or drag method. A paint fills the area
 * with Fill() when that gives a colour, runs Paint, then lays the focus ring over the drawing.
 * Appearance setters store the value and ask for a repaint, while focus setters update the key
 * order. The destructor detaches the view before the target member is destroyed.
 */
#include "DrawnControl.h"

#include "Graphics.h"
#include "NativeViews.h"
#include "WindowObject.h"
#include "objc/ns/Window.h"

namespace crv {

// The view's callbacks, kept apart so that the view can be cut off from them
// before the control goes.
class DrawnViewTarget final : public ViewTarget {
 public:
  // The target keeps a reference to its control and is owned by it through target_, so it never
  // outlives the control.
  explicit DrawnViewTarget(DrawnControl& control) : control_(control) {}
  void viewPaint(Graphics& g) override { control_.paintInto(g); }
  bool viewMouseDown(int x, int y, long clicks) override {
    if (!control_.Enabled()) return false;
    // tracking_ records whether the press was taken; with no MouseDown handler nothing is taken,
    // so no drag or release is reported for that press.
    tracking_ = control_.MouseDown ? control_.MouseDown(x, y) : false;
    // Only the second click of a sequence counts as a double click, and it is reported after
    // MouseDown has already seen the press.
    if (clicks == 2 && control_.DoubleClick) control_.DoubleClick(x, y);
    return tracking_;
  }
  void viewMouseDrag(int x, int y) override {
    if (tracking_ && control_.MouseDrag) control_.MouseDrag(x, y);
  }
  void viewMouseUp(int x, int y) override {
    if (!tracking_) return;
    // Cleared before MouseUp runs, so the press has ended even if the handler throws.
    tracking_ = false;
    if (control_.MouseUp) control_.MouseUp(x, y);
  }
  void viewMouseMove(int x, int y) override {
    if (control_.MouseMove) control_.MouseMove(x, y);
  }
  void viewMouseEnter() override {
    if (control_.MouseEnter) control_.MouseEnter();
  }
  void viewMouseExit() override {
    if (control_.MouseExit) control_.MouseExit();
  }
  bool viewMouseWheel(int x, int y, int deltaX, int deltaY) override {
    return control_.MouseWheel ? control_.MouseWheel(x, y, deltaX, deltaY) : false;
  }
  bool viewKeyDown(const std::string& characters) override {
    return control_.KeyDown ? control_.KeyDown(characters) : false;
  }
  bool viewOpaque() const override { return !control_.Transparent(); }
  bool viewAcceptsFocus() const override { return control_.AllowFocus(); }
  bool viewTakesPointer() const override { return control_.TakesPointer(); }
  void viewResized() override {
    if (control_.Resized) control_.Resized();
  }
  unsigned long viewDragEntered(id info) override { return control_.dragEntered(info); }
  // Updates repeat the answer chosen on entry, so DragEnter is asked once per drag over the
  // control.
  unsigned long viewDragUpdated(id) override { return control_.dragAnswer_; }
  void viewDragExited(id info) override { control_.dragExited(info); }
  bool viewDragPerformed(id info) override { return control_.dragPerformed(info); }
  // Any non-zero operation counts as the drag being taken; endDrag reads this flag.
  void viewDragSourceEnded(unsigned long operation) override { control_.dragAccepted_ = operation != 0; }
  bool viewShapesWindow() const override {
    const Window* window = control_.parentWindow();
    return window != nullptr && !window->Opaque();
  }
  void viewPainted(std::vector<base::IntRect> painted) override {
    control_.painted_ = std::move(painted);
    // Only a window that is not opaque follows the painted area with its shape, so only such a
    // window is told after the paint.
    if (Window* window = control_.parentWindow(); window && !window->Opaque()) window->afterPaint();
  }

 private:
  DrawnControl& control_;
  bool tracking_ = false;
};

DrawnControl::DrawnControl(Window& window, const base::IntRect& bounds)
    : Control(window), target_(std::make_unique<DrawnViewTarget>(*this)) {
  // target_ is constructed in the initializer list, so the view receives a live target pointer
  // here.
  attachView(objc::Ref::adopt(native_views::makeCanvasView(target_.get(), this, bounds.toType<double>())), bounds);
}

// The view is cut off from the callbacks (in ~Control) only after they are
// gone; cut it off first so no late message reaches them.
DrawnControl::~DrawnControl() { native_views::detach(native()); }

void DrawnControl::setTransparent(bool transparent) {
  transparent_ = transparent;
  Control::Invalidate();
}

void DrawnControl::setHasBackgroundColor(bool has) {
  hasBackgroundColor_ = has;
  Control::Invalidate();
}

void DrawnControl::setBackgroundColor(Color color) {
  backgroundColor_ = color;
  Control::Invalidate();
}

// The erase flag is not used; whether the area is filled is decided at paint time by Fill().
void DrawnControl::Invalidate(bool) { Control::Invalidate(); }

void DrawnControl::setAllowFocus(bool allow) {
  // An unchanged value returns early, so the key order is not recomputed for nothing.
  if (allow == allowFocus_) return;
  allowFocus_ = allow;
  keyOrderChanged();
}

void DrawnControl::setAllowFocusRing(bool allow) {
  allowFocusRing_ = allow;
  Control::Invalidate();
}

// Sets the outline first, then the tab stop, focus permission and ring, so the repaint from
// setAllowFocusRing already draws the new shape.
void DrawnControl::makeTabStop(std::function<FocusRingShape()> ring) {
  ringShape_ = std::move(ring);
  setTabStop(true);
  setAllowFocus(true);
  setAllowFocusRing(true);
}

bool DrawnControl::HasFocus() const {
  const id view = focusView();
  // focusView is nil while focus is not allowed, so such a control never reports focus; unlike
  // hasKeyboardFocus, the window need not be key.
  return view != nil && parentWindow() != nullptr && ns::Window(parentWindow()->native()).firstResponder() == view;
}

FocusRingShape DrawnControl::focusRingShape() const {
  if (ringShape_) return ringShape_();
  // Without an outline the ring follows the bounds from the origin with a corner arc of 0.
  return {base::DoubleRect(0, 0, Width(), Height()), 0};
}

std::optional<Color> DrawnControl::Fill() const {
  // The background colour wins even over Transparent: a transparent control with a colour still
  // fills. A transparent control without one, or an opaque one that does not erase, fills nothing.
  if (hasBackgroundColor_) return backgroundColor_;
  if (transparent_ || !eraseBackground_) return std::nullopt;
  // An opaque, erasing control with no colour takes its window's background, or white when it has
  // no window.
  return parentWindow() != nullptr ? parentWindow()->BackgroundColor() : kWhite;
}

void DrawnControl::paintInto(Graphics& g) {
  if (const std::optional<Color> fill = Fill()) {
    g.setDrawingColor(*fill);
    g.FillRectangle(0, 0, g.Width(), g.Height());
  }
  if (Paint) Paint(g);
  // Drawn last, so the ring lies over whatever Paint drew, in colours chosen against the fill of
  // the nearest drawn control outside this one.
  if (allowFocusRing_ && hasKeyboardFocus(native())) drawFocusRing(g, focusRingShape(), colorBehind(*this));
}

}  // namespace crv
