/*
 * Keeps raw pointers to every existing Window, in creation order, and the shared references that
 * keep open windows alive until they close. The Window constructor adds a window and its
 * destructor removes it. release drops a kept reference on a later main loop pass. openWindows
 * orders windows for callers such as IsFrontmost.
 */
#include "WindowList.h"

#include "Timer.h"
#include "WindowObject.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"

#include <algorithm>

namespace crv::window_list {
namespace {

// Function-local statics, built on first use.
std::vector<Window*>& all() {
  static std::vector<Window*> windows;
  return windows;
}

std::vector<std::shared_ptr<Window>>& kept() {
  static std::vector<std::shared_ptr<Window>> windows;
  return windows;
}

}  // namespace

void add(Window& window) { all().push_back(&window); }

void remove(Window& window) {
  auto& windows = all();
  windows.erase(std::remove(windows.begin(), windows.end(), &window), windows.end());
}

// Walking backwards puts the newest first, and stable_sort keeps that order among equal ranks.
// Hidden windows and windows missing from orderedWindows rank as count. Example: A, B, C created
// in order with only B on screen gives [C, B, A], then [B, C, A].
std::vector<Window*> openWindows() {
  std::vector<Window*> open;
  for (auto it = all().rbegin(); it != all().rend(); ++it) {
    if (!(*it)->IsClosed()) open.push_back(*it);
  }
  if (open.empty()) return open;
  objc::AutoreleasePool pool;
  const ns::Array ordered = ns::Application::shared().orderedWindows();
  const unsigned long count = ordered.count();
  auto rank = [&](Window* window) -> unsigned long {
    if (!window->Visible()) return count;
    const unsigned long index = ordered.indexOfObjectIdenticalTo(window->native());
    return index < count ? index : count;
  };
  std::stable_sort(open.begin(), open.end(), [&](Window* a, Window* b) { return rank(a) < rank(b); });
  return open;
}

void keepAlive(std::shared_ptr<Window> window) {
  // A window already kept is not added twice.
  if (std::find(kept().begin(), kept().end(), window) == kept().end()) kept().push_back(std::move(window));
}

void release(Window& window) {
  auto found = std::find_if(kept().begin(), kept().end(), [&](const auto& w) { return w.get() == &window; });
  if (found == kept().end()) return;
  std::shared_ptr<Window> last = std::move(*found);
  kept().erase(found);
  // Dropped from the main loop, after the callback that closed it returns.
  CallLater(0, [last]() mutable { last.reset(); });
}

// The swap empties kept() before any window is destroyed. The clear inside the pool lets their
// objects be drained there.
void releaseAll() {
  std::vector<std::shared_ptr<Window>> last;
  last.swap(kept());
  objc::AutoreleasePool pool;
  last.clear();
}

}  // namespace crv::window_list
