/*
 * Keeps one process-wide set of interface colours read from NSColor, and a stale flag that starts
 * set. updateColors fills every field by sending each colour's class method to NSColor, using an
 * older selector where the system lacks the newer one. It converts each answer with
 * bridge::corvaneColorFromNSColor and then clears the flag. colors() returns the cache as it
 * stands, while freshColors() refreshes first when the flag is set. setNeedsUpdating only sets the
 * flag, so AppKit is not asked again until the next freshColors or updateColors call.
 */
#include "bridge/macOSThemeColors.h"

#include "bridge/AppKit.h"
#include "bridge/ThemeColorRules.h"
#include "bridge/ValueConversion.h"
#include "macos/MissingAppKit.h"
#include "objc/ExceptionGuard.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"

namespace macOSThemeColors {
namespace {

// Until the first refresh each field keeps its default value; the tests expect crv::kBlack there.
Colors current;
bool stale = true;

}  // namespace

const Colors& colors() { return current; }
const Colors& freshColors() {
  // Refreshes at most once per setNeedsUpdating, because updateColors clears the flag.
  if (stale) updateColors();
  return current;
}
bool needsUpdating() { return stale; }
void setNeedsUpdating() { stale = true; }

namespace {

using objc::send;

id colorClass() {
  // Uses the class handle that AppKit has stored once it is filled, and looks NSColor up by name
  // while that handle is still 0.
  return AppKit::NSColorClass() != 0 ? objc::objectOf(AppKit::NSColorClass()) : objc::classObject("NSColor");
}

// The colour NSColor answers to `selector`, or to `fallback` where the
// system lacks the first.
crv::Color systemColor(const char* selector, const char* fallback = nullptr) {
  id cls = colorClass();
  // Only a colour that has a fallback is checked with respondsTo; a colour without one is sent
  // under its own name.
  if (fallback != nullptr && !objc::respondsTo(cls, selector)) selector = fallback;
  // The selector is the caller's (a name of a system colour): chosen at run time.
  return bridge::corvaneColorFromNSColor(send(cls, selector));
}

crv::Color rowColor(unsigned long index) {
  // Index 0 is the plain row colour and index 1 the alternate one, so the array read here needs at
  // least two colours; the AppKit tests check for two or more.
  const ns::Array colors(objc::respondsTo(colorClass(), "alternatingContentBackgroundColors")
                             ? ns::Color::alternatingContentBackgroundColors()
                             : ns::Color::controlAlternatingRowBackgroundColors());
  return bridge::corvaneColorFromNSColor(colors.objectAt(index));
}

}  // namespace

void updateColors() {
  macos::installMissingAppKit();
  objc::guarded([] {
    current.listSelectedInactiveBackgroundColor =
        systemColor("unemphasizedSelectedContentBackgroundColor", "secondarySelectedControlColor");
    current.listSelectedBackgroundColor = systemColor("selectedContentBackgroundColor", "alternateSelectedControlColor");
    current.listSelectedTextColor = systemColor("alternateSelectedControlTextColor");
    current.listRowBackgroundColor = rowColor(0);
    current.listRowAltBackgroundColor = rowColor(1);
    current.systemRedColor = systemColor("systemRedColor");
    current.systemPinkColor = systemColor("systemPinkColor");
    current.systemBlueColor = systemColor("systemBlueColor");
    current.findHighlightColor = systemColor("findHighlightColor", "systemYellowColor");
    current.systemGreenColor = systemColor("systemGreenColor");
    current.controlBackgroundColor = systemColor("controlBackgroundColor");
    current.labelColor = systemColor("labelColor");
    current.systemIndigoColor = systemColor("systemIndigoColor", "systemPurpleColor");
    current.controlAccentColor = systemColor("controlAccentColor", "selectedMenuItemColor");
    current.gridColor = systemColor("gridColor");
    current.linkColor = systemColor("linkColor");
    current.labelSecondaryColor = systemColor("secondaryLabelColor");
    current.labelTertiaryColor = systemColor("tertiaryLabelColor");
    current.controlColor = systemColor("controlColor");

    const crv::Color label = current.labelColor;
    Channels inverted = invertedLabelChannels({label.red, label.green, label.blue});
    // Each channel is 255 minus the label's channel, but never below 1: a label of (10, 254, 128)
    // gives (245, 1, 127). isDark is set when the text colour's red channel exceeds 50, so a red
    // of 51 counts as dark and a red of 50 does not.
    current.labelInvertedColor = crv::Color::rgb(inverted.red, inverted.green, inverted.blue);
    // The system text colour, as the class library reports it.
    current.isDark = isDarkForTextRed(systemColor("textColor").red);

    current.textBackgroundColor = systemColor("textBackgroundColor");
    current.disabledControlTextColor = systemColor("disabledControlTextColor");
  });
  // Reached only after the guarded block has returned.
  stale = false;
}

}  // namespace macOSThemeColors
