/*
 * For each new stacking, collects the frames of viewable full-screen windows that are not our own
 * top levels. It then unmaps each of our windows whose given behaviour lacks full-screen auxiliary
 * while it intersects one of those frames. A window that was kept off, still counts as visible to
 * GNUstep and is unmapped gets mapped again once nothing overlaps it. The kept-off set is rebuilt
 * on each call.
 */
#include "macos/FullScreenAvoidance.h"

#include "macos/WindowCollectionBehavior.h"
#include "objc/Runtime.h"
#include "objc/ns/Window.h"

#include <set>

namespace macos::detail {
namespace {

// The windows whose X window is kept unmapped here.
std::set<id>& keptOff() {
  static std::set<id> windows;
  return windows;
}

bool isMapped(::Display* x, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x, window, &attributes) != 0 && attributes.map_state != IsUnmapped;
}

}  // namespace

void keepOffFullScreens(::Display* x, const Stacking& stacking) {
  const std::vector<OurWindow> ours = ourWindows();
  std::set<Window> ourTopLevels;
  // Top levels of our windows, so that a full-screen window of our own is never counted.
  for (const OurWindow& window : ours) ourTopLevels.insert(topLevelOf(x, stacking, window.native.window));
  std::vector<base::IntRect> fullScreens;
  for (const StackedWindow& window : stacking) {
    if (window.viewable && window.fullScreen && !ourTopLevels.contains(window.topLevel)) {
      fullScreens.push_back(window.frame);
    }
  }
  std::set<id> stillKeptOff;
  for (const OurWindow& window : ours) {
    const std::optional<objc::NSUInteger> behaviour = givenCollectionBehavior(window.window);
    // A window never given a behaviour yields nullopt and so is never kept off.
    const bool keptOutOfFullScreen = behaviour && (*behaviour & ns::WindowCollectionBehaviorFullScreenAuxiliary) == 0;
    const base::IntRect rect = rectOnRoot(x, stacking, window.native.window);
    bool overlapped = false;
    for (const base::IntRect& fullScreen : fullScreens) {
      overlapped = overlapped || (keptOutOfFullScreen && fullScreen.intersects(rect));
    }
    // overlapped is true only for a kept-out window that intersects some full-screen frame.
    if (overlapped) {
      stillKeptOff.insert(window.window);
      // Also when GNUstep showed it again meanwhile.
      if (isMapped(x, window.native.window)) {
        XUnmapWindow(window.native.display, window.native.window);
        XFlush(window.native.display);
      }
    } else if (keptOff().contains(window.window) && ns::Window(window.window).isVisible() &&
               !isMapped(x, window.native.window)) {
      prepareToMapAgain(window.window);
      XMapWindow(window.native.display, window.native.window);
      XFlush(window.native.display);
    }
  }
  // A window that no longer overlaps drops out of the set, so it is mapped again at most once.
  keptOff() = std::move(stillKeptOff);
}

}  // namespace macos::detail
