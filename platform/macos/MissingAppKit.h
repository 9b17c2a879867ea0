#pragma once
// AppKit selectors the program sends without asking first and GNUstep lacks:
// NSColor's linkColor and separatorColor (and the home platform's selection
// colour where GNUstep's differs), NSImage's template flag and
// NSWindow's represented URL and appearance; menus that show alternate items only while
// Option is held; the scroll bar style the user prefers; views that want a
// layer, drawn at their alpha value; and switches that start enabled.

namespace macos {

// Adds the methods; safe to call more than once.
void installMissingAppKit();

}  // namespace macos
