#pragma once
// The order in which the Tab key visits a window's controls: every control
// after its parent (a group box, a container), the children of one parent by
// their tab index, the tab stops linked into one native key-view loop.

#include <vector>

namespace crv {

class Control;
class Window;

// Every control of the window (containers' children included), in key order.
std::vector<Control*> controlsInKeyOrder(const Window& window);
// Links the native key views of the window's tab stops in key order.
void linkKeyViews(const Window& window);

}  // namespace crv
