/*
 * Keeps a container's list of children and moves a container between owners. Children join through
 * adoptChild, which puts their view in the container and relinks the window's tab order.
 * EmbedWithin takes the container out of its current window list or host list and out of its view.
 * It then adopts the container into the window or into the target's host container, sets the
 * Parent where needed, places it, and opens it if the window is already open. Open, close and
 * detach from the window pass to the children first, then to the container.
 */
#include "ContainerControl.h"

#include "Exceptions.h"
#include "KeyViewLoop.h"
#include "objc/ns/View.h"


namespace crv {

ContainerControl::ContainerControl(Window& window, const base::IntRect& bounds) : DrawnControl(window, bounds) {
  // A container takes no Tab stop of its own, so focus goes to its children.
  setTabStop(false);
}

// Clearing host_ keeps a child that outlives the container, held elsewhere by a shared_ptr, from
// pointing at a destroyed host.
ContainerControl::~ContainerControl() {
  // The children's views go with them; cut them off from this container first.
  for (auto& control : controls_) control->host_ = nullptr;
}

void ContainerControl::adoptChild(std::shared_ptr<Control> control) {
  control->moveIntoHost(*this);
  controls_.push_back(std::move(control));
  // Without a window there is no tab order to relink; the child is still kept.
  if (Window* window = parentWindow()) linkKeyViews(*window);
}

void ContainerControl::removeControl(Control& control) {
  if (!takeControl(controls_, control)) return;
  if (Window* window = parentWindow()) linkKeyViews(*window);
}

Control* ContainerControl::controlNamed(const std::string& name, int index) const {
  return controlNamedIn(controls_, name, index);
}

void ContainerControl::detachFromWindow() {
  for (auto& control : controls_) control->detachFromWindow();
  Control::detachFromWindow();
}

void ContainerControl::open() {
  // Loops over a copy, so an Opening handler that adds or removes children does not invalidate the
  // loop. Each child's open returns early if it has already opened.
  for (const auto& control : std::vector(controls_)) control->open();
  Control::open();
}

void ContainerControl::close() {
  for (const auto& control : std::vector(controls_)) control->close();
  Control::close();
}

// ---- Embedding ---------------------------------------------------------------

// Leaves the window's or container's list of controls and its view, staying
// a control of its window. The caller holds a reference.
void ContainerControl::leaveCurrentOwner() {
  // A control without a window is owned by nothing, so there is nothing to leave.
  Window* window = parentWindow();
  if (window == nullptr) return;
  if (ContainerControl* host = Host()) {
    // Erasing can drop the list's shared_ptr; callers hold `self` first so the container survives
    // this.
    std::erase_if(host->controls_, [this](const auto& c) { return c.get() == this; });
  } else {
    window->forgetControl(*this);
  }
  // setParent(nullptr) first brings the view back into its host view. It is then taken out of any
  // superview before it is adopted anew.
  setParent(nullptr);
  ns::View(native()).removeFromSuperview();
  host_ = nullptr;
}

void ContainerControl::EmbedWithin(Window& window, double left, double top, double width, double height) {
  // The first check applies only while the container still has a window; a container with no
  // window falls through to NilObjectException.
  if (&window != parentWindow() && parentWindow() != nullptr) {
    throw InvalidArgumentException("ContainerControl.EmbedWithin: the container belongs to another window");
  }
  if (parentWindow() == nullptr) throw NilObjectException("ContainerControl.EmbedWithin: the window is gone");
  // Takes a reference before leaving, because the owner's list may hold the last one.
  auto self = shared_from_this();
  leaveCurrentOwner();
  window.adopt(self);
  // Position values are truncated toward zero: 12.9 becomes 12, and -3.5 becomes -3.
  placeEmbedded(base::truncateTowardZero(left), base::truncateTowardZero(top), width, height);
  if (window.IsOpened()) open();
}

void ContainerControl::EmbedWithin(Control& parent, double left, double top, double width, double height) {
  if (parent.parentWindow() != parentWindow() || parentWindow() == nullptr) {
    throw InvalidArgumentException("ContainerControl.EmbedWithin: the parent belongs to another window");
  }
  if (&parent == this) throw InvalidArgumentException("ContainerControl.EmbedWithin: a container cannot hold itself");
  Window& window = *parentWindow();
  auto self = shared_from_this();
  leaveCurrentOwner();
  // The host is the parent itself when it is a container, else the parent's.
  auto* parentContainer = dynamic_cast<ContainerControl*>(&parent);
  // When the parent is not a container and has no host, the container goes into the window's own
  // list and is then re-parented under the parent's view.
  ContainerControl* host = parentContainer != nullptr ? parentContainer : parent.Host();
  if (host != nullptr) {
    host->adoptChild(self);
  } else {
    window.adopt(self);
  }
  // A parent that is the host itself means the container sits directly in it, so no Parent is set.
  if (host != &parent) setParent(&parent);
  // Left and top count from the parent's corner; the control keeps them in
  // its host's coordinates.
  const base::IntRect parentPlace = host == &parent ? base::IntRect{} : parent.Bounds();
  // For a non-container parent at (20, 30) in the host, left 5 and top 7 place the container at
  // (25, 37) in host coordinates.
  placeEmbedded(parentPlace.x() + base::truncateTowardZero(left), parentPlace.y() + base::truncateTowardZero(top), width,
                height);
  if (window.IsOpened()) open();
}

void ContainerControl::placeEmbedded(int left, int top, double width, double height) {
  base::IntRect place = Bounds();
  place.origin = {left, top};
  // A width or height below 0, such as the default -1, keeps that dimension of the current size.
  if (width >= 0) place.size.width = base::truncateTowardZero(width);
  if (height >= 0) place.size.height = base::truncateTowardZero(height);
  setBounds(place);
}

}  // namespace crv
