// NSScreen answering from the display list. Each display gets one object of a
// runtime subclass of NSScreen that carries a copy of its display record; the
// object stays the same while its display does not change.
#include "macos/DisplayState.h"
#include "macos/Displays.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Number.h"
#include "objc/ns/Window.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace macos::detail {
namespace {

constexpr const char* kScreenClass = "SKDisplayScreen";
constexpr const char* kRecordIvar = "skDisplayRecord";

struct ScreenRecord {
  DisplayInfo display;
  double rootHeight = 0;
  friend bool operator==(const ScreenRecord&, const ScreenRecord&) = default;
};

std::vector<objc::Ref>& screenObjects() {
  static std::vector<objc::Ref> screens;
  return screens;
}

const ScreenRecord* recordOf(id screen) {
  return static_cast<const ScreenRecord*>(objc::ivarPointer(screen, kRecordIvar));
}

// A display's rectangle (X-root top-left) as NSScreen gives it: native
// bottom-left coordinates of the same root.
objc::NSRect nativeFrame(const base::DoubleRect& topLeft, double rootHeight) {
  return objc::toNative(base::toBottomLeft(topLeft, rootHeight));
}

base::DoubleRect frameOfScreen(id screen) {
  const ScreenRecord* r = recordOf(screen);
  return r ? base::toBottomLeft(r->display.frame, r->rootHeight) : base::DoubleRect{};
}

objc::NSRect screenFrame(id self, SEL) {
  return objc::runGuardedOr("NSScreen frame", objc::NSRect{}, [&] { return objc::toNative(frameOfScreen(self)); });
}

objc::NSRect screenVisibleFrame(id self, SEL) {
  return objc::runGuardedOr("NSScreen visibleFrame", objc::NSRect{}, [&] {
    const ScreenRecord* r = recordOf(self);
    return r ? nativeFrame(r->display.visibleArea(), r->rootHeight) : objc::NSRect{};
  });
}

double screenBackingScaleFactor(id self, SEL) {
  const ScreenRecord* r = recordOf(self);
  return r ? r->display.backingScaleFactor : 1.0;
}

id screenDeviceDescription(id self, SEL) {
  return objc::runGuardedOr<id>("NSScreen deviceDescription", nil, [&]() -> id {
    const ScreenRecord* r = recordOf(self);
    if (r == nullptr) return nil;
    const DisplayInfo& d = r->display;
    const ns::MutableDictionary description = ns::MutableDictionary::make(6);
    description.setObject(ns::Number::withUnsignedInteger(d.id).get(), "NSScreenNumber");
    // As on the home platform, the device size is the display's size in points.
    description.setObject(ns::Value::withSize(d.frame.size).get(), "NSDeviceSize");
    const double dotsPerInch = 72.0 * d.backingScaleFactor;
    description.setObject(ns::Value::withSize({dotsPerInch, dotsPerInch}).get(), "NSDeviceResolution");
    description.setObject(ns::String::make("YES").get(), "NSDeviceIsScreen");
    description.setObject(ns::Number::withInteger(8).get(), "NSDeviceBitsPerSample");
    description.setObject(ns::String::make("NSCalibratedRGBColorSpace").get(), "NSDeviceColorSpaceName");
    return description.get();
  });
}

id screenLocalizedName(id self, SEL) {
  return objc::runGuardedOr<id>("NSScreen localizedName", nil, [&]() -> id {
    const ScreenRecord* r = recordOf(self);
    if (r == nullptr) return nil;
    return ns::String::make(r->display.name.value_or("Display " + std::to_string(r->display.id))).get();
  });
}

objc::NSEdgeInsets screenSafeAreaInsets(id self, SEL) {
  const ScreenRecord* r = recordOf(self);
  if (r == nullptr || !r->display.safeAreaInsets) return {};
  return objc::toNative(*r->display.safeAreaInsets);
}

objc::NSRect auxiliaryArea(id self, std::optional<base::DoubleRect> DisplayInfo::*area) {
  const ScreenRecord* r = recordOf(self);
  if (r == nullptr || !(r->display.*area)) return {};
  return nativeFrame(*(r->display.*area), r->rootHeight);
}
objc::NSRect screenAuxiliaryTopLeftArea(id self, SEL) { return auxiliaryArea(self, &DisplayInfo::auxiliaryTopLeftArea); }
objc::NSRect screenAuxiliaryTopRightArea(id self, SEL) {
  return auxiliaryArea(self, &DisplayInfo::auxiliaryTopRightArea);
}

// Optional selectors answer only for displays that declare them, as older
// systems leave them out.
BOOL screenRespondsToSelector(id self, SEL, SEL selector) {
  const ScreenRecord* r = recordOf(self);
  const char* name = sel_getName(selector);
  if (r != nullptr) {
    if (std::strcmp(name, "localizedName") == 0) return r->display.name.has_value();
    if (std::strcmp(name, "safeAreaInsets") == 0) return r->display.safeAreaInsets.has_value();
    if (std::strcmp(name, "auxiliaryTopLeftArea") == 0) return r->display.auxiliaryTopLeftArea.has_value();
    if (std::strcmp(name, "auxiliaryTopRightArea") == 0) return r->display.auxiliaryTopRightArea.has_value();
  }
  return objc::sendSuper<BOOL, SEL>(self, objc::classNamed("NSScreen"), objc::sel("respondsToSelector:"), selector);
}

// GNUstep compares screens by its own screen number, which all of ours share.
BOOL screenIsEqual(id self, SEL, id other) { return objc::toBOOL(self == other); }
objc::NSUInteger screenHash(id self, SEL) { return reinterpret_cast<objc::NSUInteger>(self) >> 4; }

void screenDealloc(id self, SEL) {
  delete recordOf(self);
  objc::setIvarPointer(self, kRecordIvar, nullptr);
  objc::sendSuper<void>(self, objc::classNamed("NSScreen"), objc::sel("dealloc"));
}

id currentScreens(id, SEL) {
  return objc::runGuardedOr<id>("NSScreen screens", nil, [&] {
    std::vector<id> objects;
    for (const objc::Ref& screen : screenObjects()) objects.push_back(screen.get());
    return ns::Array::withObjects(objects).get();
  });
}

id currentMainScreen(id, SEL) { return screenObjects().empty() ? nil : screenObjects().front().get(); }

// The screen that holds the largest part of the window, the one rule for
// which display a window is on. GNUstep keeps the answer in the window as
// well (see storeWindowScreen).
id windowScreen(id window, SEL) {
  return objc::runGuardedOr<id>("NSWindow screen", nil, [&]() -> id {
    std::vector<base::DoubleRect> frames;
    for (const objc::Ref& screen : screenObjects()) frames.push_back(frameOfScreen(screen.get()));
    const auto holding = base::indexOfLargestOverlap(ns::Window(window).frame(), std::span<const base::DoubleRect>(frames));
    id best = holding ? screenObjects()[*holding].get() : nil;
    storeWindowScreen(window, best);
    return best;
  });
}

// GNUstep starts every window on the main screen; it starts on the display
// it is placed on instead, so that its first move compares against that.
using WindowInit = id (*)(id, SEL, objc::NSRect, objc::NSUInteger, objc::NSUInteger, BOOL);
WindowInit gnustepWindowInit = nullptr;

id windowInit(id self, SEL selector, objc::NSRect content, objc::NSUInteger style, objc::NSUInteger backing,
              BOOL defer) {
  id window = gnustepWindowInit(self, selector, content, style, backing, defer);
  if (window != nil) windowScreen(window, nullptr);
  return window;
}

Class screenClass() {
  static Class cls = [] {
    return objc::ClassBuilder(kScreenClass, "NSScreen")
        .pointerIvar(kRecordIvar)
        .method("frame", &screenFrame)
        .method("visibleFrame", &screenVisibleFrame)
        .method("backingScaleFactor", &screenBackingScaleFactor)
        .method("deviceDescription", &screenDeviceDescription)
        .method("localizedName", &screenLocalizedName)
        .method("safeAreaInsets", &screenSafeAreaInsets)
        .method("auxiliaryTopLeftArea", &screenAuxiliaryTopLeftArea)
        .method("auxiliaryTopRightArea", &screenAuxiliaryTopRightArea)
        .method("respondsToSelector:", &screenRespondsToSelector)
        .method("isEqual:", &screenIsEqual)
        .method("hash", &screenHash)
        .method("dealloc", &screenDealloc)
        .build();
  }();
  return cls;
}

// GNUstep's own instance variable for the window's screen, or -1 when this
// GNUstep has none.
std::ptrdiff_t windowScreenOffset() {
  static const std::ptrdiff_t offset = [] {
    Ivar ivar = class_getInstanceVariable(objc::classNamed("NSWindow"), "_screen");
    return ivar == nullptr ? std::ptrdiff_t{-1} : ivar_getOffset(ivar);
  }();
  return offset;
}

}  // namespace

id storedWindowScreen(id window) {
  const std::ptrdiff_t offset = windowScreenOffset();
  if (window == nil || offset < 0) return nil;
  return *reinterpret_cast<id*>(reinterpret_cast<char*>(window) + offset);
}

void storeWindowScreen(id window, id screen) {
  const std::ptrdiff_t offset = windowScreenOffset();
  if (window == nil || offset < 0) return;
  id& slot = *reinterpret_cast<id*>(reinterpret_cast<char*>(window) + offset);
  if (slot == screen) return;
  // The window holds a retain on its screen, as GNUstep's own code does.
  const objc::Ref previous = objc::Ref::adopt(slot);  // let go once the new one is held
  slot = objc::Ref::retain(screen).release();
}

std::uint32_t displayIdOfScreen(id screen) {
  if (screen == nil || object_getClass(screen) != screenClass()) return 0;
  const ScreenRecord* r = recordOf(screen);
  return r ? r->display.id : 0;
}

void installScreenMethods() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  screenClass();
  Class screenMeta = object_getClass(reinterpret_cast<id>(objc::classNamed("NSScreen")));
  objc::addOrReplaceMethod(screenMeta, "screens", &currentScreens);
  objc::addOrReplaceMethod(screenMeta, "mainScreen", &currentMainScreen);
  objc::addOrReplaceMethod(screenMeta, "deepestScreen", &currentMainScreen);
  Class window = objc::classNamed("NSWindow");
  objc::addOrReplaceMethod(window, "screen", &windowScreen);
  gnustepWindowInit = objc::functionCast<WindowInit>(
      objc::addOrReplaceMethod(window, "initWithContentRect:styleMask:backing:defer:", &windowInit));
}

void rebuildScreenObjects(const DisplayLayout& layout) {
  std::vector<objc::Ref> previous = std::move(screenObjects());
  std::vector<objc::Ref> next;
  for (const DisplayInfo& display : layout.displays) {
    const ScreenRecord wanted{display, layout.rootHeight};
    objc::Ref screen;
    for (objc::Ref& old : previous) {
      if (old && *recordOf(old.get()) == wanted) {
        screen = std::move(old);
        break;
      }
    }
    if (!screen) {
      screen = objc::Ref::adopt(objc::alloc(screenClass()));
      objc::setIvarPointer(screen.get(), kRecordIvar, std::make_unique<ScreenRecord>(wanted).release());
    }
    next.push_back(std::move(screen));
  }
  screenObjects() = std::move(next);
}

}  // namespace macos::detail
