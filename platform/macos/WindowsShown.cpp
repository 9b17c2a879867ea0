#include "macos/WindowsShown.h"

#include <algorithm>
#include <vector>

namespace macos {
namespace {

// Each window shown with the stamp of its last showing, as long as it is
// shown. Not retained: a window leaves the list as it goes out.
struct Shown {
  id window;
  ShownStamp stamp;
};

struct ShownWindows {
  ShownStamp last = 0;
  std::vector<Shown> windows;
};

ShownWindows& shownWindows() {
  static ShownWindows shown;
  return shown;
}

}  // namespace

ShownStamp windowsShownSoFar() { return shownWindows().last; }

bool anotherWindowShownSince(ShownStamp stamp, id nsWindow) {
  return std::ranges::any_of(shownWindows().windows,
                             [&](const Shown& shown) { return shown.window != nsWindow && shown.stamp > stamp; });
}

void noteWindowShown(id nsWindow) {
  ShownWindows& shown = shownWindows();
  noteWindowGone(nsWindow);
  shown.windows.push_back({nsWindow, ++shown.last});
}

void noteWindowGone(id nsWindow) {
  std::erase_if(shownWindows().windows, [&](const Shown& shown) { return shown.window == nsWindow; });
}

}  // namespace macos
