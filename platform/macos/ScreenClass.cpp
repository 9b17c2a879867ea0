// NSScreen answering from the display list. Each display gets one object of a
// runtime subclass of NSScreen that carries a copy of its display record; the
// object stays the same while its display does not change.
#include "macos/DisplayState.h"
#include "macos/Displays.h"
#include "objc/ClassBuilder.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace macos::detail {
namespace {

constexpr const char* kScreenClass = "SKDisplayScreen";
constexpr const char* kRecordIvar = "skDisplayRecord";
constexpr const char* kEdgeInsetsEncoding = "{NSEdgeInsets=dddd}";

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

objc::NSRect toNative(const RootRect& r, double rootHeight) {
  return objc::makeRect(r.left, rootHeight - r.top - r.height, r.width, r.height);
}

// Methods installed on the runtime class run inside native frames: nothing
// may be thrown out of them.
template <typename R, typename Body>
R answer(R fallback, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    std::fprintf(stderr, "NSScreen: unexpected failure while answering from the display list\n");
    return fallback;
  }
}

objc::NSRect screenFrame(id self, SEL) {
  return answer(objc::NSRect{}, [&] {
    const ScreenRecord* r = recordOf(self);
    return r ? toNative(r->display.frame, r->rootHeight) : objc::NSRect{};
  });
}

objc::NSRect screenVisibleFrame(id self, SEL) {
  return answer(objc::NSRect{}, [&] {
    const ScreenRecord* r = recordOf(self);
    return r ? toNative(r->display.visibleArea(), r->rootHeight) : objc::NSRect{};
  });
}

double screenBackingScaleFactor(id self, SEL) {
  const ScreenRecord* r = recordOf(self);
  return r ? r->display.backingScaleFactor : 1.0;
}

id sizeValue(objc::NSSize size) {
  return objc::send<id, objc::NSSize>(objc::classObject("NSValue"), "valueWithSize:", size);
}

id screenDeviceDescription(id self, SEL) {
  return answer<id>(nil, [&]() -> id {
    const ScreenRecord* r = recordOf(self);
    if (r == nullptr) return nil;
    const DisplayInfo& d = r->display;
    id description = objc::send(objc::classObject("NSMutableDictionary"), "dictionary");
    auto put = [&](const char* key, id value) {
      objc::send<void, id, id>(description, "setObject:forKey:", value, objc::nsString(key));
    };
    put("NSScreenNumber", objc::send<id, unsigned int>(objc::classObject("NSNumber"), "numberWithUnsignedInt:", d.id));
    // As on the home platform, the device size is the display's size in points.
    put("NSDeviceSize", sizeValue({d.frame.width, d.frame.height}));
    put("NSDeviceResolution", sizeValue({72.0 * d.backingScaleFactor, 72.0 * d.backingScaleFactor}));
    put("NSDeviceIsScreen", objc::nsString("YES"));
    put("NSDeviceBitsPerSample", objc::send<id, int>(objc::classObject("NSNumber"), "numberWithInt:", 8));
    put("NSDeviceColorSpaceName", objc::nsString("NSCalibratedRGBColorSpace"));
    return description;
  });
}

id screenLocalizedName(id self, SEL) {
  return answer<id>(nil, [&]() -> id {
    const ScreenRecord* r = recordOf(self);
    if (r == nullptr) return nil;
    return objc::nsString(r->display.name.value_or("Display " + std::to_string(r->display.id)));
  });
}

objc::NSEdgeInsets screenSafeAreaInsets(id self, SEL) {
  const ScreenRecord* r = recordOf(self);
  if (r == nullptr || !r->display.safeAreaInsets) return {};
  const EdgeInsets& i = *r->display.safeAreaInsets;
  return objc::NSEdgeInsets{i.top, i.left, i.bottom, i.right};
}

objc::NSRect auxiliaryArea(id self, std::optional<RootRect> DisplayInfo::*area) {
  const ScreenRecord* r = recordOf(self);
  if (r == nullptr || !(r->display.*area)) return {};
  return toNative(*(r->display.*area), r->rootHeight);
}
objc::NSRect screenAuxiliaryTopLeftArea(id self, SEL) { return auxiliaryArea(self, &DisplayInfo::auxiliaryTopLeftArea); }
objc::NSRect screenAuxiliaryTopRightArea(id self, SEL) {
  return auxiliaryArea(self, &DisplayInfo::auxiliaryTopRightArea);
}

// Optional selectors answer only for displays that declare them, as older
// systems leave them out.
signed char screenRespondsToSelector(id self, SEL, SEL selector) {
  const ScreenRecord* r = recordOf(self);
  const char* name = sel_getName(selector);
  if (r != nullptr) {
    if (std::strcmp(name, "localizedName") == 0) return r->display.name.has_value();
    if (std::strcmp(name, "safeAreaInsets") == 0) return r->display.safeAreaInsets.has_value();
    if (std::strcmp(name, "auxiliaryTopLeftArea") == 0) return r->display.auxiliaryTopLeftArea.has_value();
    if (std::strcmp(name, "auxiliaryTopRightArea") == 0) return r->display.auxiliaryTopRightArea.has_value();
  }
  return objc::sendSuper<signed char, SEL>(self, objc::classNamed("NSScreen"), objc::sel("respondsToSelector:"),
                                           selector);
}

// GNUstep compares screens by its own screen number, which all of ours share.
signed char screenIsEqual(id self, SEL, id other) { return self == other; }
unsigned long screenHash(id self, SEL) { return reinterpret_cast<unsigned long>(self) >> 4; }

void screenDealloc(id self, SEL) {
  delete recordOf(self);
  objc::setIvarPointer(self, kRecordIvar, nullptr);
  objc::sendSuper<void>(self, objc::classNamed("NSScreen"), objc::sel("dealloc"));
}

id currentScreens(id, SEL) {
  return answer<id>(nil, [&] {
    std::vector<id> objects;
    for (const objc::Ref& screen : screenObjects()) objects.push_back(screen.get());
    return objc::send<id, id*, unsigned long>(objc::classObject("NSArray"), "arrayWithObjects:count:",
                                              objects.data(), objects.size());
  });
}

id currentMainScreen(id, SEL) { return screenObjects().empty() ? nil : screenObjects().front().get(); }

// The screen that holds the largest part of the window, as the home platform
// answers. GNUstep keeps the answer in the window as well (see storeWindowScreen).
id windowScreen(id window, SEL) {
  return answer<id>(nil, [&]() -> id {
    const objc::NSRect f = objc::send<objc::NSRect>(window, "frame");
    id best = nil;
    double bestArea = 0;
    for (const objc::Ref& screen : screenObjects()) {
      const objc::NSRect s = screenFrame(screen.get(), nullptr);
      const double w = std::min(f.origin.x + f.size.width, s.origin.x + s.size.width) - std::max(f.origin.x, s.origin.x);
      const double h =
          std::min(f.origin.y + f.size.height, s.origin.y + s.size.height) - std::max(f.origin.y, s.origin.y);
      if (w > 0 && h > 0 && w * h > bestArea) {
        bestArea = w * h;
        best = screen.get();
      }
    }
    storeWindowScreen(window, best);
    return best;
  });
}

// GNUstep starts every window on the main screen; it starts on the display
// it is placed on instead, so that its first move compares against that.
using WindowInit = id (*)(id, SEL, objc::NSRect, unsigned long, unsigned long, unsigned char);
WindowInit gnustepWindowInit = nullptr;

id windowInit(id self, SEL selector, objc::NSRect content, unsigned long style, unsigned long backing,
              unsigned char defer) {
  id window = gnustepWindowInit(self, selector, content, style, backing, defer);
  if (window != nil) windowScreen(window, nullptr);
  return window;
}

Class screenClass() {
  static Class cls = [] {
    const std::string rect = std::string(objc::kNSRectEncoding) + "@:";
    const std::string insets = std::string(kEdgeInsetsEncoding) + "@:";
    return objc::ClassBuilder(kScreenClass, "NSScreen")
        .pointerIvar(kRecordIvar)
        .method("frame", &screenFrame, rect.c_str())
        .method("visibleFrame", &screenVisibleFrame, rect.c_str())
        .method("backingScaleFactor", &screenBackingScaleFactor, "d@:")
        .method("deviceDescription", &screenDeviceDescription, "@@:")
        .method("localizedName", &screenLocalizedName, "@@:")
        .method("safeAreaInsets", &screenSafeAreaInsets, insets.c_str())
        .method("auxiliaryTopLeftArea", &screenAuxiliaryTopLeftArea, rect.c_str())
        .method("auxiliaryTopRightArea", &screenAuxiliaryTopRightArea, rect.c_str())
        .method("respondsToSelector:", &screenRespondsToSelector, "C@::")
        .method("isEqual:", &screenIsEqual, "C@:@")
        .method("hash", &screenHash, "Q@:")
        .method("dealloc", &screenDealloc, "v@:")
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
  objc::send(screen, "retain");
  id previous = slot;
  slot = screen;
  objc::send(previous, "release");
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
  objc::addOrReplaceMethod(screenMeta, "screens", &currentScreens, "@@:");
  objc::addOrReplaceMethod(screenMeta, "mainScreen", &currentMainScreen, "@@:");
  objc::addOrReplaceMethod(screenMeta, "deepestScreen", &currentMainScreen, "@@:");
  Class window = objc::classNamed("NSWindow");
  objc::addOrReplaceMethod(window, "screen", &windowScreen, "@@:");
  const char* init = "initWithContentRect:styleMask:backing:defer:";
  if (Method designated = class_getInstanceMethod(window, objc::sel(init))) {
    gnustepWindowInit = objc::functionCast<WindowInit>(
        objc::addOrReplaceMethod(window, init, &windowInit, method_getTypeEncoding(designated)));
  }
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
      screen = objc::Ref::adopt(objc::send(reinterpret_cast<id>(screenClass()), "alloc"));
      objc::setIvarPointer(screen.get(), kRecordIvar, std::make_unique<ScreenRecord>(wanted).release());
    }
    next.push_back(std::move(screen));
  }
  screenObjects() = std::move(next);
}

}  // namespace macos::detail
