/*
 * Answers -occlusionState from a table of the visibility last announced per window, and falls back
 * to GNUstep's isVisible for a window the stacking has not yet covered. updateOcclusion, fed each
 * reading of the stacking, works out every window's visibility, replaces the table and posts a
 * notification for each window whose state changed. An observer installed with the method drops a
 * closing window from the table.
 */
#include "macos/WindowOcclusion.h"

#include "macos/WindowCover.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Window.h"

#include <algorithm>
#include <unordered_map>

namespace macos {
namespace {

// The state last announced for each window of ours that the stacking has seen.
std::unordered_map<id, bool>& announced() {
  static std::unordered_map<id, bool> visible;
  return visible;
}

bool shownByGnustep(id window) { return ns::Window(window).isVisible(); }

// The stacking runs bottom to top, so only entries after the window's top-level can cover it;
// InputOnly and unmapped windows cover nothing. A top-level missing from the stacking counts as
// not visible.
bool visibleIn(::Display* x, const detail::Stacking& stacking, Window xWindow) {
  const Window topLevel = detail::topLevelOf(x, stacking, xWindow);
  const auto found = std::find_if(stacking.begin(), stacking.end(),
                                  [topLevel](const detail::StackedWindow& w) { return w.topLevel == topLevel; });
  if (found == stacking.end() || !found->viewable || found->hidden) return false;
  std::vector<base::IntRect> above;
  for (auto over = std::next(found); over != stacking.end(); ++over) {
    if (over->viewable && over->inputOutput) above.push_back(over->frame);
  }
  return !coveredWhole(detail::rectOnRoot(x, stacking, xWindow), above);
}

void post(id window) {
  objc::AutoreleasePool pool;
  ns::NotificationCenter::defaultCenter().post("NSWindowDidChangeOcclusionStateNotification", window);
}

void windowClosing(id, SEL, id notification) { announced().erase(ns::Notification(notification).object()); }

unsigned long occlusionState(id self, SEL) {
  const auto found = announced().find(self);
  // A window absent from the table has never been compared, so GNUstep's own view stands in until
  // the stacking is read.
  const bool visible = found != announced().end() ? found->second : shownByGnustep(self);
  return visible ? kWindowOcclusionVisible : 0;
}

}  // namespace

void installWindowOcclusion() {
  static objc::Ref observer;
  // The observer being set marks a finished install, so a second call adds nothing twice.
  if (observer) return;
  objc::addOrReplaceMethod(objc::classNamed("NSWindow"), "occlusionState", &occlusionState);
  Class observerClass = objc::ClassBuilder("SKWindowOcclusionObserver", "NSObject")
                            .method("windowClosing:", &windowClosing)
                            .build();
  observer = objc::Ref::adopt(objc::allocInit(observerClass));
  objc::AutoreleasePool pool;
  ns::NotificationCenter::defaultCenter().addObserver(observer.get(), objc::sel("windowClosing:"),
                                                      "NSWindowWillCloseNotification", nil);
}

namespace detail {

void updateOcclusion(::Display* x, const Stacking& stacking) {
  std::unordered_map<id, bool> now;
  std::vector<id> changed;
  for (const OurWindow& ours : ourWindows()) {
    const bool visible = visibleIn(x, stacking, ours.native.window);
    now[ours.window] = visible;
    // A window first seen starts from what GNUstep shows.
    const auto before = announced().find(ours.window);
    const bool was = before != announced().end() ? before->second : shownByGnustep(ours.window);
    if (visible != was) changed.push_back(ours.window);
  }
  // The table is replaced before posting, so a delegate that asks -occlusionState while handling
  // the notification gets the new state, not the old one.
  announced() = std::move(now);  // windows gone from the list are forgotten
  for (id window : changed) post(window);
}

}  // namespace detail
}  // namespace macos
