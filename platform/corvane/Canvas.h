#pragma once
// A canvas control: a view that the program paints and that reports the mouse
// and keys (see DrawnControl.h).

#include "DrawnControl.h"

namespace crv {

class Canvas : public DrawnControl {
 public:
  Canvas(Window& window, const base::IntRect& bounds) : DrawnControl(window, bounds) { setTabStop(false); }
};

}  // namespace crv
