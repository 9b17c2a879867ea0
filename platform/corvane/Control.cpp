/*
 * Wraps a native view as a control of a window. The derived constructor hands over the view
 * through attachView, which sets its frame and adds it to the window's content view. Geometry
 * getters and setters read and write that frame directly, and setting the enabled state only
 * records it and asks for a redraw.
 */
#include "Control.h"

#include "NativeViews.h"
#include "Screens.h"
#include "Window.h"
#include "objc/ns/View.h"

namespace crv {

Control::Control(Window& window) : window_(&window) {}

void Control::attachView(objc::Ref view, const base::IntRect& bounds) {
  view_ = std::move(view);
  // Content views are flipped, so a control's frame is its top-left rectangle.
  ns::View(view_.get()).setFrame(bounds.toType<double>());
  // When the window is already gone, the view gets its frame but stays outside any window.
  if (window_ != nullptr) ns::View(window_->contentView()).addSubview(ns::View(view_.get()));
}

Control::~Control() {
  // The view is unregistered before removal, so fromNative no longer maps it to this dying
  // control.
  native_views::detach(view_.get());
  ns::View(view_.get()).removeFromSuperview();
}

Control* Control::fromNative(id view) { return native_views::controlOf(view); }

void Control::detachFromWindow() { window_ = nullptr; }

// The frame is truncated to integers, so a frame at x 10.8 reports Left 10.
base::IntRect Control::Bounds() const { return ns::View(view_.get()).frame().truncated(); }
int Control::Left() const { return Bounds().x(); }
int Control::Top() const { return Bounds().y(); }
int Control::Width() const { return Bounds().width(); }
int Control::Height() const { return Bounds().height(); }

void Control::setBounds(const base::IntRect& bounds) {
  ns::View(view_.get()).setFrame(bounds.toType<double>());
  Invalidate();
}

bool Control::Visible() const { return !ns::View(view_.get()).isHidden(); }
void Control::setVisible(bool visible) { ns::View(view_.get()).setHidden(!visible); }

void Control::setEnabled(bool enabled) {
  enabled_ = enabled;
  Invalidate();
}

void Control::Invalidate() { ns::View(view_.get()).setNeedsDisplay(); }

}  // namespace crv
