#pragma once
// A container control: a drawn control (see DrawnControl.h) that holds
// controls of its own, laid out in its own coordinates. Children made with
// add() measure Left and Top from the container's top-left corner, also when
// they sit inside another of its children (a canvas, a group box). The
// container owns its children; they open before it and close with it.
//
// A container is made in a window (Window::add or make) and embedded with
// EmbedWithin, into the window or within another control, at a position and
// with its own size or a given one.

#include "DrawnControl.h"
#include "WindowObject.h"

#include <memory>
#include <vector>

namespace crv {

class ContainerControl : public DrawnControl {
 public:
  // A container of `bounds.width` by `bounds.height` (its own size), placed at
  // bounds.left, bounds.top once embedded or added to a window.
  ContainerControl(Window& window, const base::IntRect& bounds);
  ~ContainerControl() override;

  // A control of class C made in the container (its window) and owned by it.
  template <typename C, typename... Args>
  std::shared_ptr<C> add(Args&&... args) {
    auto control = std::make_shared<C>(*parentWindow(), std::forward<Args>(args)...);
    adoptChild(control);
    return control;
  }
  const std::vector<std::shared_ptr<Control>>& Controls() const { return controls_; }
  void removeControl(Control& control);
  // The child of that name (and index, for a control set); none when missing.
  Control* controlNamed(const std::string& name, int index = -1) const;

  // Embeds the container in `window` at left, top (window content points),
  // or within `parent` at left, top in the parent's own points, then opens
  // it when the window is open. A width or height below 0 keeps the
  // container's own. A container embedded before moves. InvalidArgumentException
  // when the window or the parent's window is not the one it was made in.
  void EmbedWithin(Window& window, double left, double top, double width = -1, double height = -1);
  void EmbedWithin(Control& parent, double left, double top, double width = -1, double height = -1);

  // Opens the children (in the order they were made), then the container.
  void open() override;
  // Closes the children, then the container.
  void close() override;

 protected:
  void adoptChild(std::shared_ptr<Control> control);

 private:
  void detachFromWindow() override;
  void leaveCurrentOwner();
  void placeEmbedded(int left, int top, double width, double height);

  std::vector<std::shared_ptr<Control>> controls_;
};

}  // namespace crv
