#pragma once
// The AppKit module: class objects and shared instances (a core set filled by
// init(), the others looked up on first use and cached), font weights and
// system font names, images by name, path and symbol name, images fitted into
// a square for menus, labels shown in a native colour or font, and the two
// system defaults consulted on quitting. Beside it: CoreAnimation's timing
// function class and Metal's device name. Handles are not retained for the
// caller. Main thread only.

#include "bridge/OperatingSystemVersion.h"
#include "objc/Runtime.h"

#include <string>
#include <string_view>

namespace crv {
class Label;
}

namespace AppKit {

using objc::Handle;

// Set by init(); 0 before.
Handle NSGraphicsContextClass();
Handle NSColorSpaceClass();
Handle NSColorClass();
Handle NSViewClass();
Handle NSImageClass();
Handle NSFontClass();
Handle NSWorkspaceSharedWorkspace();
Handle NSWorkspace_sharedWorkspace();
Handle NSApplicationSharedApplication();
Handle NSApplication_sharedApplication();
Handle NSColor_seperatorColorToUse();

// Fills the properties above, the separator colour chosen by the system
// version flags (which the kit's launch set-up makes). Run after
// Foundation::init().
void init(const Foundation::SystemVersionFlags& system);

// Cached getters.
Handle NSAppearanceClass();
Handle NSCursorClass();
Handle NSWindowClass();
Handle NSDocumentControllerSharedDocumentController();
Handle NSSharingServiceClass();
Handle NSAnimationContextClass();
Handle NSRunningApplicationClass();
Handle NSBezierPathClass();

// The value of a font-weight constant such as "NSFontWeightMedium"; 0 when
// there is none.
double NSFontWeight(std::string_view name);
// The name of the system font of that weight, size and digit widths; the
// standard system font where the system has no weighted system fonts.
enum class DigitWidths { Proportional, Monospaced };
std::string NSFontSystemFontName(std::string_view weightName, float size, DigitWidths digits);

// The colours of alternating list rows (an NSArray of at least two).
Handle NSColor_alternatingContentBackgroundColors();

// An image by name: AppKit's named images (also by the name of their
// constant, "NSImageNameCaution"), a file path (absolute, or relative to the
// main bundle's resources when it holds "/"), or the image named by an AppKit
// string constant. 0 when none is found.
Handle NSImage_withName(std::string_view name);
// The older lookup the update window uses (no blank test, constants first).
Handle NSImageFromName(std::string_view name);
// The image of the file at the path, autoreleased; 0 when it cannot be read.
Handle NSImage_withPath(std::string_view path);
// A system symbol image where the system has them, else the named fallback.
Handle NSImage_withSymbolNameAndFallBack(std::string_view symbolName, std::string_view accessibilityDescription,
                                         std::string_view fallbackName);
// The edge in points of menu-item images (the kit's menuitemIconSize).
inline constexpr int kMenuItemIconSize = 16;

// A new autoreleased image of exactly width by height points (0 means
// kMenuItemIconSize) showing the whole source scaled and centred; keeps the
// template flag.
Handle NSImage_scaleAndPadToSize(Handle image, double width, double height);

// What the label extensions read of a label of the class library.
struct LabelProperties {
  std::string Text;
  std::string FontName;  // a font's name, or "System" / "SmallSystem"
  float FontSize = 0;
  bool Bold = false;
  int TextAlignment = 0;  // 0 default, 1 left, 2 centre, 3 right
  Handle viewHandle = 0;  // the label's native view (Handle)
};

// What the extensions read of a label of the class library.
LabelProperties propertiesOf(const crv::Label& label);

// Shows the label's text in a native colour (label.setTextNSColor = color).
void setTextNSColor(const LabelProperties& label, Handle color);
// Shows the label's text in a native font and colour (0: the label colour).
void useNSFont(const LabelProperties& label, Handle font, Handle color);

// Read from the standard user defaults on every call.
bool NSQuitAlwaysKeepsWindows();
bool NSCloseAlwaysConfirmsChanges();

}  // namespace AppKit

namespace CoreAnimation {
objc::Handle CAMediaTimingFunctionClass();
}

namespace Metal {
// The device's name; empty for no device.
std::string MTLDevice_name(objc::Handle device);
}
