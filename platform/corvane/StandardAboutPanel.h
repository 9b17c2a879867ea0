#pragma once
// The standard About panel of the program's own: its icon, name, version and
// copyright, and a button that closes it (Return, Escape, Ctrl+W close it
// too), since without a window manager a panel has no close button of its
// own. It stands in for GNUstep's information panel, which shows GNUstep's
// theme, logo and a "Release" line.

#include "objc/Ref.h"

#include <string>

namespace crv {

// What the panel shows. Empty texts are left out.
struct AboutPanelContent {
  std::string name;
  std::string version;
  std::string copyright;
  id icon = nil;  // NSImage; none: no icon
};

// The options of orderFrontStandardAboutPanelWithOptions: (nil for none) read
// with the bundle's defaults: "ApplicationName" (else the bundle's name, else
// the process's), "ApplicationIcon" (else the application's icon, which
// GNUstep loads from the bundle's CFBundleIconFile),
// "ApplicationVersion" as given (else "Version " and the bundle's short
// version), "Copyright" (else the bundle's copyright line).
AboutPanelContent aboutPanelContent(id options);

// Makes NSApplication's orderFrontStandardAboutPanelWithOptions: and
// orderFrontStandardAboutPanel: show this panel (one at a time: asked again,
// the open panel shows the new content and comes to the front). Once.
void ensureStandardAboutPanel();

}  // namespace crv
