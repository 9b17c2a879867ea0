#include "bridge/macOSThemeColors.h"

#include "bridge/AppKit.h"
#include "bridge/ThemeColorRules.h"
#include "bridge/ValueConversion.h"
#include "macos/MissingAppKit.h"
#include "objc/ExceptionGuard.h"

namespace macOSThemeColors {

bool needsUpdating = true;
bool isDark = false;

crv::Color listSelectedInactiveBackgroundColor;
crv::Color listSelectedBackgroundColor;
crv::Color listSelectedTextColor;
crv::Color listRowBackgroundColor;
crv::Color listRowAltBackgroundColor;
crv::Color systemRedColor;
crv::Color systemPinkColor;
crv::Color systemBlueColor;
crv::Color findHighlightColor;
crv::Color systemGreenColor;
crv::Color controlBackgroundColor;
crv::Color labelColor;
crv::Color systemIndigoColor;
crv::Color controlAccentColor;
crv::Color gridColor;
crv::Color linkColor;
crv::Color labelSecondaryColor;
crv::Color labelTertiaryColor;
crv::Color controlColor;
crv::Color labelInvertedColor;
crv::Color textBackgroundColor;
crv::Color disabledControlTextColor;

namespace {

using objc::send;

id colorClass() {
  return AppKit::NSColorClass != 0 ? objc::objectOf(AppKit::NSColorClass) : objc::classObject("NSColor");
}

// The colour NSColor answers to `selector`, or to `fallback` where the
// system lacks the first.
crv::Color systemColor(const char* selector, const char* fallback = nullptr) {
  id cls = colorClass();
  if (fallback != nullptr && !objc::respondsTo(cls, selector)) selector = fallback;
  return bridge::corvaneColorFromNSColor(send(cls, selector));
}

crv::Color rowColor(unsigned long index) {
  id cls = colorClass();
  const char* selector = objc::respondsTo(cls, "alternatingContentBackgroundColors")
                             ? "alternatingContentBackgroundColors"
                             : "controlAlternatingRowBackgroundColors";
  return bridge::corvaneColorFromNSColor(send<id, unsigned long>(send(cls, selector), "objectAtIndex:", index));
}

}  // namespace

void updateColors() {
  macos::installMissingAppKit();
  objc::guarded([] {
    listSelectedInactiveBackgroundColor =
        systemColor("unemphasizedSelectedContentBackgroundColor", "secondarySelectedControlColor");
    listSelectedBackgroundColor = systemColor("selectedContentBackgroundColor", "alternateSelectedControlColor");
    listSelectedTextColor = systemColor("alternateSelectedControlTextColor");
    listRowBackgroundColor = rowColor(0);
    listRowAltBackgroundColor = rowColor(1);
    systemRedColor = systemColor("systemRedColor");
    systemPinkColor = systemColor("systemPinkColor");
    systemBlueColor = systemColor("systemBlueColor");
    findHighlightColor = systemColor("findHighlightColor", "systemYellowColor");
    systemGreenColor = systemColor("systemGreenColor");
    controlBackgroundColor = systemColor("controlBackgroundColor");
    labelColor = systemColor("labelColor");
    systemIndigoColor = systemColor("systemIndigoColor", "systemPurpleColor");
    controlAccentColor = systemColor("controlAccentColor", "selectedMenuItemColor");
    gridColor = systemColor("gridColor");
    linkColor = systemColor("linkColor");
    labelSecondaryColor = systemColor("secondaryLabelColor");
    labelTertiaryColor = systemColor("tertiaryLabelColor");
    controlColor = systemColor("controlColor");

    Channels inverted = invertedLabelChannels({labelColor.red, labelColor.green, labelColor.blue});
    labelInvertedColor = crv::Color::rgb(inverted.red, inverted.green, inverted.blue);
    // The system text colour, as the class library reports it.
    isDark = isDarkForTextRed(systemColor("textColor").red);

    textBackgroundColor = systemColor("textBackgroundColor");
    disabledControlTextColor = systemColor("disabledControlTextColor");
  });
  needsUpdating = false;
}

}  // namespace macOSThemeColors
