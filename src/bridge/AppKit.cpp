/*
 * Fills and serves the AppKit bridge's handles. init() installs what macos::installMissingAppKit
 * provides, then looks up a fixed set of class objects, shared instances and a separator colour
 * into one file-level record; the plain getters only read that record and answer 0 until init()
 * has run. Other class handles come from BRIDGE_CACHED_GETTER, looked up on first use. Native
 * calls are wrapped in objc::guarded, so native exceptions reach callers as C++ exceptions. The
 * font name, the row colours and the quit setting ask the runtime whether a newer selector,
 * default or class exists and fall back when it does not.
 */
#include "bridge/AppKit.h"

#include "bridge/CachedLookup.h"
#include "bridge/Foundation.h"
#include "bridge/ValueConversion.h"
#include "macos/MissingAppKit.h"
#include "macos/ViewAnimation.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"
#include "objc/ns/Color.h"
#include "objc/ns/TextStyle.h"
#include "objc/ns/UserDefaults.h"

namespace AppKit {

using objc::objectOf;

namespace {

// The module properties that init() sets; 0 before.
struct ModuleProperties {
  Handle NSGraphicsContextClass = 0;
  Handle NSColorSpaceClass = 0;
  Handle NSColorClass = 0;
  Handle NSViewClass = 0;
  Handle NSImageClass = 0;
  Handle NSFontClass = 0;
  Handle NSWorkspaceSharedWorkspace = 0;
  Handle NSWorkspace_sharedWorkspace = 0;
  Handle NSApplicationSharedApplication = 0;
  Handle NSApplication_sharedApplication = 0;
  Handle NSColor_seperatorColorToUse = 0;
};
// This is the one instance that init() writes and the getters read, with no locking; the header
// limits the module to the main thread.
ModuleProperties properties;

}  // namespace

Handle NSGraphicsContextClass() { return properties.NSGraphicsContextClass; }
Handle NSColorSpaceClass() { return properties.NSColorSpaceClass; }
Handle NSColorClass() { return properties.NSColorClass; }
Handle NSViewClass() { return properties.NSViewClass; }
Handle NSImageClass() { return properties.NSImageClass; }
Handle NSFontClass() { return properties.NSFontClass; }
Handle NSWorkspaceSharedWorkspace() { return properties.NSWorkspaceSharedWorkspace; }
Handle NSWorkspace_sharedWorkspace() { return properties.NSWorkspace_sharedWorkspace; }
Handle NSApplicationSharedApplication() { return properties.NSApplicationSharedApplication; }
Handle NSApplication_sharedApplication() { return properties.NSApplication_sharedApplication; }
Handle NSColor_seperatorColorToUse() { return properties.NSColor_seperatorColorToUse; }

void init(const Foundation::SystemVersionFlags& system) {
  macos::installMissingAppKit();
  // All lookups share one guard. If any of them raises, the fields set before it keep their
  // values, the rest stay 0, and the exception reaches init()'s caller.
  objc::guarded([&] {
    properties.NSGraphicsContextClass = bridge::classHandle("NSGraphicsContext");
    properties.NSColorSpaceClass = bridge::classHandle("NSColorSpace");
    properties.NSColorClass = bridge::classHandle("NSColor");
    properties.NSViewClass = bridge::classHandle("NSView");
    properties.NSImageClass = bridge::classHandle("NSImage");
    properties.NSFontClass = bridge::classHandle("NSFont");
    // Each pair of differently named properties is filled by the same shared-instance lookup, so
    // both answer the same handle.
    properties.NSWorkspaceSharedWorkspace = bridge::sharedInstance("NSWorkspace", "sharedWorkspace");
    properties.NSWorkspace_sharedWorkspace = bridge::sharedInstance("NSWorkspace", "sharedWorkspace");
    properties.NSApplicationSharedApplication = bridge::sharedInstance("NSApplication", "sharedApplication");
    properties.NSApplication_sharedApplication = bridge::sharedInstance("NSApplication", "sharedApplication");
    // The separator colour is used on Mojave or later and the grid colour before it. Its handle is
    // taken without a retain.
    properties.NSColor_seperatorColorToUse =
        objc::handleOf((system.isAtLeastMojave ? ns::Color::separator() : ns::Color::grid()).get());
  });
}

// Each cached getter evaluates its expression on first use and keeps the result. Among these, only
// the document-controller lookup runs inside guarded.
BRIDGE_CACHED_GETTER(NSAppearanceClass, bridge::classHandle("NSAppearance"))
BRIDGE_CACHED_GETTER(NSCursorClass, bridge::classHandle("NSCursor"))
BRIDGE_CACHED_GETTER(NSWindowClass, bridge::classHandle("NSWindow"))
BRIDGE_CACHED_GETTER(NSDocumentControllerSharedDocumentController,
                     objc::guarded([] { return bridge::sharedInstance("NSDocumentController", "sharedDocumentController"); }))
BRIDGE_CACHED_GETTER(NSSharingServiceClass, bridge::classHandle("NSSharingService"))
BRIDGE_CACHED_GETTER(NSAnimationContextClass, bridge::classHandle("NSAnimationContext"))
BRIDGE_CACHED_GETTER(NSRunningApplicationClass, bridge::classHandle("NSRunningApplication"))
BRIDGE_CACHED_GETTER(NSBezierPathClass, bridge::classHandle("NSBezierPath"))

double NSFontWeight(std::string_view name) { return bridge::CGFloatConstant(name); }

// Weighted system fonts are used only when NSFont answers monospacedDigitSystemFontOfSize:weight:,
// and the weight is read from the constant named by weightName. Without that selector, the size,
// weight and digit widths are all ignored: the answer is the standard system font at
// systemFontSize.
std::string NSFontSystemFontName(std::string_view weightName, float size, DigitWidths digits) {
  return objc::guarded([&] {
    ns::Font font;
    if (objc::respondsTo(objc::classObject("NSFont"), "monospacedDigitSystemFontOfSize:weight:")) {
      const double weight = bridge::CGFloatConstant(weightName);
      font = digits == DigitWidths::Monospaced ? ns::Font::monospacedDigitSystem(size, weight)
                                               : ns::Font::system(size, weight);
    } else {
      font = ns::Font::system(ns::Font::systemFontSize());
    }
    return font.fontName();
  });
}

Handle NSColor_alternatingContentBackgroundColors() {
  // Being static, the selector check runs once, on the first call. The colour lookup itself runs
  // on every call.
  static const bool newer = objc::respondsTo(objc::classObject("NSColor"), "alternatingContentBackgroundColors");
  return objc::handleOf(objc::guarded([] {
    return newer ? ns::Color::alternatingContentBackgroundColors() : ns::Color::controlAlternatingRowBackgroundColors();
  }));
}

bool NSQuitAlwaysKeepsWindows() {
  return objc::guarded([] {
    const ns::UserDefaults defaults(objectOf(Foundation::NSUserDefaultsStandard()));
    constexpr std::string_view kKey = "NSQuitAlwaysKeepsWindows";
    // A stored or registered value wins. Without one, the answer is true exactly when the
    // NSSharingService class is found.
    if (defaults.objectForKey(kKey) != nil) return defaults.boolForKey(kKey);
    return NSSharingServiceClass() != 0;
  });
}

bool NSCloseAlwaysConfirmsChanges() {
  return objc::guarded([] {
    // An absent key reads as false.
    return ns::UserDefaults(objectOf(Foundation::NSUserDefaultsStandard())).boolForKey("NSCloseAlwaysConfirmsChanges");
  });
}

}  // namespace AppKit

namespace CoreAnimation {
// The timing functions come with the platform's view animation; installing it
// first keeps the cache from holding 0 for good when asked early.
BRIDGE_CACHED_GETTER(CAMediaTimingFunctionClass,
                     (macos::installViewAnimation(), bridge::classHandle("CAMediaTimingFunction")))
}

namespace Metal {

// The selector is registered once and kept. A 0 handle answers an empty text without any send, and
// the answer object is turned into text through CorvaneValue.
std::string MTLDevice_name(objc::Handle device) {
  static SEL name = objc::sel("name");
  if (device == 0) return {};
  id answer = objc::guarded([&] { return ns::Object(objc::objectOf(device)).perform(name); });
  return bridge::CorvaneValue(answer).toText();
}

}  // namespace Metal
