#pragma once
// The system's interface colours as ready-made colours of the class library,
// refreshed only when marked stale (appearance changes), so that painting
// code reads them without asking AppKit. All opaque black until the first
// refresh. Main thread only.

#include "corvane/Color.h"

namespace macOSThemeColors {

// True at launch and whenever the appearance may have changed.
extern bool needsUpdating;
extern bool isDark;

extern crv::Color listSelectedInactiveBackgroundColor;
extern crv::Color listSelectedBackgroundColor;
extern crv::Color listSelectedTextColor;
extern crv::Color listRowBackgroundColor;
extern crv::Color listRowAltBackgroundColor;
extern crv::Color systemRedColor;
extern crv::Color systemPinkColor;
extern crv::Color systemBlueColor;
extern crv::Color findHighlightColor;
extern crv::Color systemGreenColor;
extern crv::Color controlBackgroundColor;
extern crv::Color labelColor;
extern crv::Color systemIndigoColor;
extern crv::Color controlAccentColor;
extern crv::Color gridColor;
extern crv::Color linkColor;
extern crv::Color labelSecondaryColor;
extern crv::Color labelTertiaryColor;
extern crv::Color controlColor;
extern crv::Color labelInvertedColor;
extern crv::Color textBackgroundColor;
extern crv::Color disabledControlTextColor;

// Refreshes every colour and clears needsUpdating. A failure part-way keeps
// the colours refreshed so far, leaves needsUpdating set and is raised.
void updateColors();

}  // namespace macOSThemeColors
