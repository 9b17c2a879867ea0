#pragma once
// A canvas control: a native view of class CRVCanvasView that the program
// paints and that reports the mouse. Positions are in canvas points, top-left.

#include "Control.h"

#include <functional>
#include <memory>
#include <string>

namespace crv {

class Graphics;
class ViewNative;

class Canvas : public Control {
 public:
  Canvas(Window& window, const base::IntRect& bounds);
  ~Canvas() override;

  std::function<void(Graphics&)> Paint;
  std::function<bool(int x, int y)> MouseDown;  // true: the drag and release follow
  std::function<void(int x, int y)> MouseDrag;
  std::function<void(int x, int y)> MouseUp;
  std::function<void(int x, int y)> DoubleClick;
  std::function<void(int x, int y)> MouseMove;
  std::function<bool(const std::string& key)> KeyDown;

  // A transparent canvas lets the window show through where Paint draws nothing.
  bool Transparent() const { return transparent_; }
  void setTransparent(bool transparent) { transparent_ = transparent; }

 private:
  std::unique_ptr<ViewNative> target_;  // the view's callbacks
  bool transparent_ = true;
};

}  // namespace crv
