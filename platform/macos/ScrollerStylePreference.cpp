#include "macos/ScrollerStylePreference.h"

#include "macos/DesktopInterfaceSettings.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/NotificationCenter.h"

#include <memory>
#include <optional>

namespace macos {
namespace {

constexpr const char* kOverlayKey = "overlay-scrolling";
constexpr const char* kDidChangeNotification = "NSPreferredScrollerStyleDidChangeNotification";
constexpr objc::NSInteger kStyleLegacy = 0;
constexpr objc::NSInteger kStyleOverlay = 1;

IMP gnustepPreferredStyle = nullptr;

// The desktop's setting as the watch last read it; none where the desktop
// has no such setting.
std::optional<bool> lastSeen;

// The store may have changed: a different answer is announced, once, on the
// main thread where AppKit's observers expect it (the watch runs there).
void storeMayHaveChanged() {
  const std::optional<bool> now = desktopInterfaceBoolean(kOverlayKey);
  if (now == lastSeen) return;
  lastSeen = now;
  ns::NotificationCenter::defaultCenter().post(kDidChangeNotification, nil);
}

// Every question reads the store afresh; the first one also starts the
// watch, which lives as long as the process.
objc::NSInteger preferredScrollerStyle(id self, SEL selector) {
  const std::optional<bool> overlay = desktopInterfaceBoolean(kOverlayKey);
  static const std::unique_ptr<DesktopInterfaceWatch> watch = [&] {
    lastSeen = overlay;
    return overlay ? std::make_unique<DesktopInterfaceWatch>(&storeMayHaveChanged) : nullptr;
  }();
  if (overlay) return *overlay ? kStyleOverlay : kStyleLegacy;
  if (gnustepPreferredStyle == nullptr) return kStyleLegacy;
  return objc::functionCast<objc::NSInteger (*)(id, SEL)>(gnustepPreferredStyle)(self, selector);
}

}  // namespace

void installScrollerStylePreference() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class meta = object_getClass(objc::classObject("NSScroller"));
  if (meta == Nil) return;
  // GNUstep's own answer stays the fallback.
  Method own = class_getInstanceMethod(meta, objc::sel("preferredScrollerStyle"));
  gnustepPreferredStyle = own != nullptr ? method_getImplementation(own) : nullptr;
  objc::addOrReplaceMethod(meta, "preferredScrollerStyle", &preferredScrollerStyle);
}

}  // namespace macos
