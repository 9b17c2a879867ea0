// The overlay scroll bars' process-wide parts: the installation, the map
// from native views to scroll bars, the track drawing and the handling of the
// system's style change.
#include "NSScroller.h"

#include "bridge/Foundation.h"
#include "bridge/NativeForwarding.h"
#include "corvane/ScrollBar.h"
#include "kit/SystemNotificationObserver.h"
#include "objc/ClassBuilder.h"
#include "objc/Encoding.h"
#include "objc/NativeGeometry.h"

#include <optional>
#include <vector>

namespace controls {
namespace {

constexpr const char* kTrackSelector = "drawKnobSlotInRect:highlight:";
// CRVScroller's own track drawing, kept under a name of its own.
constexpr const char* kOpaqueTrackSelector = "drawOpaqueKnobSlotInRect:highlight:";
constexpr const char* kStyleDidChange = "NSPreferredScrollerStyleDidChangeNotification";

// Native drawing may reach the map while statics are torn down.
bridge::NativeForwarding<NSScrollerDelegate> forwarding;

// Whether the scroll bar of a CRVScroller view leaves out its track.
bool leavesOutTrack(id view) {
  const auto scroller = forwarding.objectFor(view);
  return scroller && !scroller->shouldDrawTrack();
}

IMP inheritedIsOpaque = nullptr;

// The track drawing of CRVScroller views.
void drawSlot(id view, SEL, objc::NSRect rect, objc::BOOL highlight) {
  if (leavesOutTrack(view)) return;
  static const SEL opaque = objc::sel(kOpaqueTrackSelector);
  if (objc::respondsTo(view, kOpaqueTrackSelector)) objc::send<void>(view, opaque, rect, highlight);
}

// Without its track the scroller covers only part of its area: what lies
// behind it must be drawn first.
objc::BOOL isOpaque(id view, SEL selector) {
  if (leavesOutTrack(view)) return NO;
  return objc::functionCast<objc::BOOL (*)(id, SEL)>(inheritedIsOpaque)(view, selector);
}

}  // namespace

bool NSScroller::hacked() { return forwarding.installed(); }

void NSScroller::hack() {
  forwarding.installOnce([] {
    Class scroller = crv::scrollerClass();
    // The new drawing goes on the class itself, so AppKit's own scroller
    // class and its other subclasses keep theirs.
    objc::replaceMethodKeepingOriginal(scroller, kTrackSelector, kOpaqueTrackSelector, &drawSlot);
    inheritedIsOpaque = objc::replaceMethodKeepingTypes(scroller, "isOpaque", &isOpaque);

    Pelkit::NSNotificationCenterAddObserver(
        Foundation::NSNotificationCenterDefaultCenter(), kStyleDidChange,
        [](const std::string&, objc::Handle) { scrollerStyleChangedHandler(); }, 0);
  });
}

void NSScroller::notificationMapAdd(objc::Handle view, const std::shared_ptr<NSScrollerDelegate>& scroller) {
  if (auto* map = forwarding.map()) map->registerObject(view, scroller);
}

void NSScroller::notificationMapRemove(objc::Handle view) {
  if (auto* map = forwarding.map()) map->unregister(view);
}

void NSScroller::notificationMapRemove(const std::weak_ptr<NSScrollerDelegate>& scroller) {
  if (auto* map = forwarding.map()) map->unregisterViaWeakRef(scroller);
}

void NSScroller::scrollerStyleChangedHandler() {
  auto* map = forwarding.map();
  if (map == nullptr) return;
  // A handler of styleChanged may open or close scroll bars: walk a copy.
  for (const auto& weak : map->references()) {
    const auto scroller = weak.lock();
    if (scroller && scroller->styleGet() == AppKit::NSScrollerStyleValue::followSystem) {
      scroller->styleSet(AppKit::NSScrollerStyleValue::followSystem);
    }
  }
}

}  // namespace controls
