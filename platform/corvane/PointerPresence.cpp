#include "PointerPresence.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace crv::pointer_presence {
namespace {

// Holds the view itself while the pointer is over it, nil otherwise.
constexpr const char* kInsideIvar = "crvPointerInside";

bool isInside(id view) { return objc::ivarPointer(view, kInsideIvar) != nullptr; }
void markInside(id view, bool inside) { objc::setIvarPointer(view, kInsideIvar, inside ? view : nullptr); }

// The views moved over without being known to be entered, during the event
// the window is handling (a view passes a move on to its parents). Main
// thread only.
struct OwedEnter {
  objc::Ref view;
  EnterReport report = nullptr;
};
std::vector<OwedEnter>& owed() {
  static std::vector<OwedEnter> enters;
  return enters;
}

}  // namespace

void addTo(objc::ClassBuilder& builder) { builder.pointerIvar(kInsideIvar); }

void entered(id view) {
  markInside(view, true);
  std::erase_if(owed(), [view](const OwedEnter& enter) { return enter.view.get() == view; });
}

bool exited(id view) {
  const bool wasInside = isInside(view);
  markInside(view, false);
  return wasInside;
}

void moved(id view, EnterReport reportEnter) {
  if (isInside(view)) return;
  owed().push_back({objc::Ref::retain(view), reportEnter});
}

void eventHandled() {
  for (const OwedEnter& enter : std::exchange(owed(), {})) {
    if (isInside(enter.view.get())) continue;
    markInside(enter.view.get(), true);
    enter.report(enter.view.get());
  }
}

}  // namespace crv::pointer_presence
