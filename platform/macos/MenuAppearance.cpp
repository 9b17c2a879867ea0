#include "macos/MenuAppearance.h"

#include "macos/ModifierKeys.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Color.h"
#include "objc/ns/Number.h"
#include "objc/ns/UserDefaults.h"

#include <cstdio>

namespace macos {
namespace {

using objc::send;

// A separator item's height in points: a thin gap, as on the home platform.
constexpr double kSeparatorHeight = 9;
// GNUstep's key equivalents in the private range are function keys, which
// its menus do not show either.
constexpr unsigned short kFirstFunctionKey = 0xF700;

IMP originalDrawWithFrame = nullptr;

// The cell's key equivalent in the desktop's words.
id keyEquivalentString(id self, SEL) {
  try {
    return objc::guarded([&]() -> id {
      id item = send(self, "menuItem");
      id key = send(item, "keyEquivalent");
      if (key == nil || send<unsigned long>(key, "length") == 0) return key;
      if (send<unsigned short, unsigned long>(key, "characterAtIndex:", 0UL) >= kFirstFunctionKey) return nil;
      const std::string text = shortcutDisplayText(objc::toString(key),
                                                   send<unsigned long>(item, "keyEquivalentModifierMask"),
                                                   modifierWords());
      return objc::nsString(text);
    });
  } catch (...) {
    return nil;  // the item shows no shortcut; the shortcut still works
  }
}

// A separator is the menu's background with a line across its middle.
void drawWithFrame(id self, SEL selector, objc::NSRect frame, id view) {
  bool separator = false;
  try {
    separator = objc::guarded([&] { return ns::MenuItem(send(self, "menuItem")).isSeparatorItem(); });
  } catch (...) {
    separator = false;
  }
  if (!separator) {
    objc::functionCast<void (*)(id, SEL, objc::NSRect, id)>(originalDrawWithFrame)(self, selector, frame, view);
    return;
  }
  try {
    objc::guarded([&] {
      objc::AutoreleasePool pool;
      id theme = send(objc::classObject("GSTheme"), "theme");
      ns::Color(send(theme, "menuItemBackgroundColor")).set();
      send<void, objc::NSRect>(objc::classObject("NSBezierPath"), "fillRect:", frame);
      ns::Color::calibratedRGB({1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0}).set();  // dark grey
      const double y = frame.origin.y + static_cast<long>(frame.size.height / 2) + 0.5;
      const double inset = 4;
      send<void, objc::NSPoint, objc::NSPoint>(objc::classObject("NSBezierPath"), "strokeLineFromPoint:toPoint:",
                                               objc::NSPoint{frame.origin.x + inset, y},
                                               objc::NSPoint{frame.origin.x + frame.size.width - inset, y});
    });
  } catch (...) {
    std::fprintf(stderr, "menu appearance: cannot draw a separator\n");
  }
}

}  // namespace

void installMenuAppearance() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class cell = objc::classNamed("NSMenuItemCell");
  if (cell == Nil) return;
  objc::replaceMethodKeepingTypes(cell, "_keyEquivalentString", &keyEquivalentString);
  originalDrawWithFrame = objc::replaceMethodKeepingTypes(cell, "drawWithFrame:inView:", &drawWithFrame);
  objc::AutoreleasePool pool;
  const ns::MutableDictionary settings = ns::MutableDictionary::make();
  settings.setObject(ns::Number::withDouble(kSeparatorHeight).get(), "GSMenuSeparatorHeight");
  ns::UserDefaults::standard().registerDefaults(settings);
}

}  // namespace macos
