#pragma once
// AppKit selectors the program sends without asking first and GNUstep lacks:
// NSColor's linkColor and separatorColor, and NSImage's template flag.

namespace macos {

// Adds the methods; safe to call more than once.
void installMissingAppKit();

}  // namespace macos
