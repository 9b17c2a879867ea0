/*
 * Implements controls whose Left and Top are measured in a host view: the window's content, or a
 * container. A view may actually sit deeper, inside a Parent control's child view. Bounds and
 * setBounds convert between that superview and the host view, so moving a control with setParent
 * keeps its on-screen place. Edge locks become an autoresizing mask. Native actions and text
 * changes reach the control through a lazily made shared target object, which is released before
 * the view goes. Tab order is relinked on the window whenever order, stop or parent changes.
 */
#include "ControlObject.h"

#include "ContainerControl.h"
#include "ControlTarget.h"
#include "Exceptions.h"
#include "KeyViewLoop.h"
#include "NativeViews.h"
#include "Screens.h"
#include "WindowObject.h"
#include "objc/ns/String.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <algorithm>

namespace crv {
namespace {


// The mask that keeps the locked edges at their distance. The margins are the
// visible ones (the bottom margin is the lower one in a flipped superview
// too), as GNUstep resizes views.
objc::NSUInteger autoresizingMask(bool left, bool top, bool right, bool bottom) {
  // Starts with no flexible parts; exactly one bit is then added per axis.
  objc::NSUInteger mask = ns::ViewNotSizable;
  if (left && right) {
    mask |= ns::ViewWidthSizable;
  } else if (right) {
    mask |= ns::ViewMinXMargin;
  } else {
    mask |= ns::ViewMaxXMargin;
  }
  // Both top and bottom locked stretch the height; with neither locked, the control behaves as if
  // locked top.
  if (top && bottom) {
    mask |= ns::ViewHeightSizable;
  } else if (bottom) {
    mask |= ns::ViewMaxYMargin;
  } else {
    mask |= ns::ViewMinYMargin;
  }
  return mask;
}

}  // namespace

Control::Control(Window& window) : window_(&window) {}

void Control::attachView(objc::Ref view, const base::IntRect& bounds) {
  view_ = std::move(view);
  // Host views are flipped, so a control's frame is its top-left rectangle;
  // the window or container that adopts the control puts the view in place.
  ns::View(view_.get()).setFrame(bounds.toType<double>());
  // Controls start locked left and top, so a new view gets the fixed-right, fixed-bottom flexible
  // margins straight away.
  applyLocks();
}

Control::~Control() {
  // A control may go outside any pool (its window kept to the program's
  // end); taking the view out of its superview autoreleases.
  objc::AutoreleasePool pool;
  // The target is cut off first, so a late action message finds no control to call.
  releaseTarget();
  native_views::detach(view_.get());
  ns::View(view_.get()).removeFromSuperview();
}

Control* Control::fromNative(id view) {
  // Controls whose views send actions through the shared target are also found through that
  // target.
  if (Control* control = native_views::controlOf(view)) return control;
  return ControlTarget::controlOfView(view);
}

void Control::detachFromWindow() {
  window_ = nullptr;
  // Losing the window also drops the parent, since parent_ would no longer be valid.
  parent_ = nullptr;
}

id Control::hostView() const {
  // The host container's view comes first. Without a host the window's content view is used, and
  // without a window the result is nil.
  if (host_ != nullptr) return host_->native();
  return window_ != nullptr ? window_->contentView() : nil;
}

void Control::setName(std::string name, int index) {
  name_ = std::move(name);
  index_ = index;
}

// ---- Geometry -------------------------------------------------------------

base::IntRect Control::Bounds() const {
  const ns::View view(view_.get());
  base::DoubleRect f = view.frame();
  const ns::View superview = view.superview();
  id host = hostView();
  // Converts only when the view sits inside a Parent's view instead of directly in the host. With
  // no superview or no host view, the raw frame is used.
  if (superview && host != nil && superview.get() != host) f = superview.convertRectToView(f, ns::View(host));
  return f.truncated();
}
int Control::Left() const { return Bounds().x(); }
int Control::Top() const { return Bounds().y(); }
int Control::Width() const { return Bounds().width(); }
int Control::Height() const { return Bounds().height(); }

void Control::setBounds(const base::IntRect& bounds) {
  const ns::View view(view_.get());
  base::DoubleRect f = bounds.toType<double>();
  const ns::View superview = view.superview();
  id host = hostView();
  // The inverse of the conversion in Bounds, so writing back what Bounds returned leaves the view
  // where it is.
  if (superview && host != nil && superview.get() != host) f = superview.convertRectFromView(f, ns::View(host));
  view.setFrame(f);
  Invalidate();
}

// ---- Owners' lists -----------------------------------------------------------

bool Control::takeControl(std::vector<std::shared_ptr<Control>>& controls, Control& control) {
  // Matches by address, so a duplicate entry would be found at its first position.
  auto found = std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.get() == &control; });
  if (found == controls.end()) return false;
  // The list may hold the last reference: keep the control until it is off.
  std::shared_ptr<Control> keep = *found;
  controls.erase(found);
  // The view leaves its superview before the window pointer is cleared.
  ns::View(keep->native()).removeFromSuperview();
  keep->detachFromWindow();
  return true;
}

Control* Control::controlNamedIn(const std::vector<std::shared_ptr<Control>>& controls, const std::string& name,
                                 int index) {
  for (const auto& control : controls) {
    if (control->Name() == name && control->Index() == index) return control.get();
  }
  return nullptr;
}

// ---- Parent and host --------------------------------------------------------

void Control::setParent(Control* parent, int slot) {
  // Naming the host as parent means the same as no parent: back directly into the host view.
  if (parent == host_) parent = nullptr;
  if (parent == nullptr) slot = 0;
  // Re-parenting to the same parent and slot does nothing, not even a tab-order relink.
  if (parent == parent_ && slot == parentSlot_) return;
  // A parent must share both the window and the host, so Bounds and setBounds can convert through
  // one host view.
  if (parent == this || (parent != nullptr && (parent->window_ != window_ || parent->host_ != host_))) {
    throw InvalidArgumentException("Control.Parent: the parent must be a control of the same window and host");
  }
  // Walks up from the new parent; meeting this control would make a cycle of views.
  for (Control* above = parent; above != nullptr; above = above->parent_) {
    if (above == this) throw InvalidArgumentException("Control.Parent: a control cannot hold its own parent");
  }
  // The place is read in host coordinates before the move, so setBounds can restore it in the new
  // superview.
  const base::IntRect place = Bounds();
  id into = parent != nullptr ? parent->childView(slot) : hostView();
  if (into == nil) throw InvalidArgumentException("Control.Parent: the parent has no part " + std::to_string(slot));
  // Holds an extra reference to the view across the remove and add.
  objc::Ref keep = view_;
  ns::View(view_.get()).removeFromSuperview();
  ns::View(into).addSubview(ns::View(view_.get()));
  parent_ = parent;
  parentSlot_ = slot;
  setBounds(place);
  keyOrderChanged();
}

void Control::moveIntoHost(ContainerControl& host) {
  host_ = &host;
  parent_ = nullptr;
  // The frame is already in the host's coordinates.
  ns::View(host.native()).addSubview(ns::View(view_.get()));
}

// ---- Locks ----------------------------------------------------------------

void Control::setLockLeft(bool lock) {
  lockLeft_ = lock;
  applyLocks();
}
void Control::setLockTop(bool lock) {
  lockTop_ = lock;
  applyLocks();
}
void Control::setLockRight(bool lock) {
  lockRight_ = lock;
  applyLocks();
}
void Control::setLockBottom(bool lock) {
  lockBottom_ = lock;
  applyLocks();
}

void Control::setLockedEdges(Edges locked) {
  // Each edge is set from the mask, so any edge left out of `locked` is freed.
  lockLeft_ = contains(locked, Edges::Left);
  lockTop_ = contains(locked, Edges::Top);
  lockRight_ = contains(locked, Edges::Right);
  lockBottom_ = contains(locked, Edges::Bottom);
  applyLocks();
}

void Control::applyLocks() {
  ns::View(view_.get()).setAutoresizingMask(autoresizingMask(lockLeft_, lockTop_, lockRight_, lockBottom_));
}

// ---- Visibility, state, focus ---------------------------------------------

bool Control::Visible() const { return !ns::View(view_.get()).isHidden(); }
void Control::setVisible(bool visible) { ns::View(view_.get()).setHidden(!visible); }

void Control::setEnabled(bool enabled) {
  enabled_ = enabled;
  Invalidate();
}

void Control::Invalidate() { ns::View(view_.get()).setNeedsDisplay(); }

void Control::setTabIndex(int index) {
  tabIndex_ = index;
  keyOrderChanged();
}

void Control::setTabStop(bool stop) {
  tabStop_ = stop;
  keyOrderChanged();
}

void Control::SetFocus() {
  // Does nothing for a control that takes no focus, or once its window is gone.
  if (const id view = focusView(); view != nil && window_ != nullptr) {
    ns::Window(window_->native()).makeFirstResponder(view);
  }
}

void Control::keyOrderChanged() {
  if (window_ != nullptr) linkKeyViews(*window_);
}

std::string Control::Tooltip() const { return ns::String(ns::View(view_.get()).toolTip()).text(); }
void Control::setTooltip(const std::string& text) {
  objc::AutoreleasePool pool;
  ns::View(view_.get()).setToolTip(text.empty() ? id{nil} : ns::String::make(text).get());
}

// ---- Open and close ---------------------------------------------------------

void Control::open() {
  // Opening runs once only; a second open returns early.
  if (opened_) return;
  opened_ = true;
  if (Opening) Opening();
}

void Control::close() {
  // Close is ignored before open and after a first close, so Closing also runs at most once.
  if (!opened_ || closed_) return;
  closed_ = true;
  if (Closing) Closing();
}

// ---- Native actions -------------------------------------------------------

void Control::routeNativeAction() {
  // A single target serves both the action and the text delegate. It is made on first use and kept
  // until releaseTarget.
  if (!target_) target_ = ControlTarget::make(*this);
  ControlTarget::routeAction(view_.get(), target_.get());
}

void Control::routeNativeTextChanges() {
  if (!target_) target_ = ControlTarget::make(*this);
  ControlTarget::routeTextChanges(view_.get(), target_.get());
}

void Control::releaseTarget() {
  // Unrouting with no target made would have nothing to detach.
  if (!target_) return;
  ControlTarget::unroute(view_.get(), target_.get());
  target_.reset();
}

}  // namespace crv
