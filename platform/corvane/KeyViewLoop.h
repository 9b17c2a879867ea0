#pragma once
// The order in which the Tab key visits a window's controls: the window's
// reading-order list first (Window::setTabOrder), each listed control with
// the controls inside it that the list leaves out; then, and in a window
// without a list, every control after its parent (a group box, a
// container), the children of one parent by their tab index. The tab stops
// are linked into one native key-view loop.

#include <vector>

namespace crv {

class Control;
class Window;

// Every control of the window (containers' children included), in key order.
std::vector<Control*> controlsInKeyOrder(const Window& window);
// Links the native key views of the window's tab stops in key order.
void linkKeyViews(const Window& window);

}  // namespace crv
