#pragma once
// The highlight a view shows while an acceptable drag hovers over it: a
// canvas laid over the target view that draws a thin outline in the system's
// selected-control colour, or a soft radial glow in the highlight colour.
// Placing it over a view makes its native view that view's topmost subview,
// covering the view's bounds; it stays there (without following later size
// changes) until it is placed over another view, and hiding it only stops the
// drawing. It takes neither the mouse nor drags: they go to the views under it.
// It also offers AppKit's drag cursors.

#include "corvane/Canvas.h"

#include <cstdint>
#include <functional>

namespace crv {
class ContainerControl;
class Graphics;
}  // namespace crv

namespace controls {

class TKDropRing : public crv::Canvas {
 public:
  enum class drawMode : std::int64_t { ring = 0, glow = 1 };

  TKDropRing(crv::Window& window, const base::IntRect& bounds);

  // Raised at the end of show and of hide.
  std::function<void()> changed;

  // Corner arc of the outline; 0 or less draws square corners. Setting a new
  // value redraws.
  double cornerRadius() const { return mcornerRadius; }
  void setCornerRadius(double radius);
  // Distance of the outline from the edges, in points. A new value redraws.
  double inset() const { return minset; }
  void setInset(double inset);
  // Whether anything is drawn; every assignment redraws.
  bool shouldDraw() const { return mshouldDraw; }
  void setShouldDraw(bool draw);
  drawMode mode = drawMode::ring;

  virtual void show();
  // Stops drawing, takes back a drag cursor that this ring's operations
  // pushed, and forgets the inset and corner radius.
  virtual void hide();
  // Places the ring over a native view (an image view gets inset 2 and
  // corner radius 8) and draws it there.
  virtual void showInNSView(objc::Handle view);
  virtual void showInControl(crv::Control& control);
  virtual void showInContainerControl(crv::ContainerControl& container);

  // AppKit's drag cursors, pushed onto the cursor stack.
  static void setCursorToDragLink();
  static void setCursorToDragCopy();
  static void setCursorToOperationNotAllowed();
  // Pops the cursor pushed last by the operations above, when it is still
  // the current one; a cursor pushed by anyone else stays.
  static void clearCursor();

 protected:
  virtual void Event_Paint(crv::Graphics& g);

 private:
  void paintRing(crv::Graphics& g) const;
  void paintGlow(crv::Graphics& g) const;

  double mcornerRadius = 0;
  double minset = 0;
  bool mshouldDraw = false;
};

}  // namespace controls
