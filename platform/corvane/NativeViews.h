#pragma once
// The native view classes behind windows' content (CRVContentView) and canvas
// controls (CRVCanvasView): flipped NSView subclasses whose drawing, mouse and
// key methods call back into the program object they belong to.

#include "PackedColor.h"
#include "objc/NativeGeometry.h"
#include "objc/Runtime.h"

#include <optional>
#include <string>
#include <vector>

namespace crv {

class Control;
class Graphics;

// What a native view calls back into. Positions are view points, top-left.
class ViewTarget {
 public:
  virtual void viewPaint(Graphics& g) = 0;
  // Answers whether the drag and release that follow are wanted.
  virtual bool viewMouseDown(int x, int y, long clickCount) = 0;
  virtual void viewMouseDrag(int x, int y) = 0;
  virtual void viewMouseUp(int x, int y) = 0;
  virtual void viewMouseMove(int, int) {}
  virtual void viewMouseEnter() {}
  virtual void viewMouseExit() {}
  // Deltas in lines, positive towards the bottom and the right; true: handled.
  virtual bool viewMouseWheel(int, int, int, int) { return false; }
  virtual bool viewKeyDown(const std::string& characters) = 0;
  virtual bool viewOpaque() const = 0;
  virtual bool viewAcceptsFocus() const { return true; }
  // False lets the mouse and drags through to the views under this one.
  virtual bool viewTakesPointer() const { return true; }
  // Called after the view's size changed.
  virtual void viewResized() {}
  // Drag and drop onto the view (the native dragging information); the
  // answers are drag operations, 0 refusing the drag.
  virtual unsigned long viewDragEntered(id) { return 0; }
  virtual unsigned long viewDragUpdated(id) { return 0; }
  virtual void viewDragExited(id) {}
  virtual bool viewDragPerformed(id) { return false; }
  // A drag the view started ended with that operation (0: not taken).
  virtual void viewDragSourceEnded(unsigned long) {}
  // True: the painted pixels replace what is behind (a window's content);
  // false: they are drawn over it (a control).
  virtual bool viewReplacesBackground() const { return false; }
  // A view that is one colour all over (kClear: transparent) answers it: it
  // is filled as it is, with no picture of its size and no viewPaint.
  virtual std::optional<Color> viewPlainColor() const { return std::nullopt; }
  // Whether the view's window takes the shape of what its views painted (a
  // window that is not opaque).
  virtual bool viewShapesWindow() const { return false; }
  // Called once a paint has reached the window (after drawRect: returns).
  // `painted`: the rectangles of the view (its points, top-left) that the
  // paint did not leave wholly transparent, when viewShapesWindow().
  virtual void viewPainted(std::vector<base::IntRect> /*painted*/) {}

 protected:
  ~ViewTarget() = default;
};

namespace native_views {

// Registers CRVContentView and CRVCanvasView (once).
void registerClasses();

// New views (+1) of the two classes, calling back into `target`.
id makeContentView(ViewTarget* target, const base::DoubleRect& frame);
id makeCanvasView(ViewTarget* target, Control* control, const base::DoubleRect& frame);
// Cuts a view of the two classes off from its program object (before the
// object goes); other views are left alone.
void detach(id view);
Control* controlOf(id view);

}  // namespace native_views
}  // namespace crv
