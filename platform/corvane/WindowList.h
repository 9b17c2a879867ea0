#pragma once
// The list of every window object that exists, and the references that keep
// open windows alive (used by Application and Window).

#include <memory>
#include <vector>

namespace crv {

class Window;

namespace window_list {

void add(Window& window);
void remove(Window& window);
// Open windows, frontmost first (windows on screen in their stacking order,
// then hidden ones, newest first).
std::vector<Window*> openWindows();
void keepAlive(std::shared_ptr<Window> window);
// Lets go of the reference that kept a closed window alive (deferred: the
// window may be inside one of its own callbacks).
void release(Window& window);
// Lets go of every kept window at once, inside a pool, while the native
// application still runs: when the main loop has ended. Left to the end of
// the process, they went after the runtime's own teardown had begun.
void releaseAll();

}  // namespace window_list
}  // namespace crv
