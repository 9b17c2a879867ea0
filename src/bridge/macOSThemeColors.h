#pragma once
// The system's interface colours as ready-made colours of the class library,
// refreshed only when marked stale (appearance changes), so that painting
// code reads them without asking AppKit. All opaque black until the first
// refresh. Main thread only.

#include "corvane/PackedColor.h"

namespace macOSThemeColors {

// The colours as of the last refresh, and whether the system's text colour
// was a light one (a dark appearance).
struct Colors {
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
};
const Colors& colors();
// The colours, refreshed first when they are stale.
const Colors& freshColors();

// True at launch and whenever the appearance may have changed.
bool needsUpdating();
// Marks the colours stale; the next painting that reads them refreshes them.
void setNeedsUpdating();

// Refreshes every colour and clears needsUpdating. A failure part-way keeps
// the colours refreshed so far, leaves needsUpdating set and is raised.
void updateColors();

}  // namespace macOSThemeColors
