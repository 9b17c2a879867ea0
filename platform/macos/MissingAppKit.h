#pragma once
// AppKit selectors the program sends without asking first and GNUstep lacks:
// NSColor's linkColor, separatorColor and underPageBackgroundColor, NSFont's
// weighted system font (and the home platform's selection
// colours, active and inactive, where GNUstep's differ), NSImage's template flag and
// NSWindow's represented URL and appearance; menus that show alternate items only while
// Option is held; the scroll bar style the user prefers; views that want a
// layer, drawn at their alpha value; switches that start enabled; and a Help
// item that says so when the application has no help.

#include <string_view>

namespace macos {

// The start of what the Help item shows without a help file; the
// application's name and a full stop follow.
inline constexpr std::string_view kNoHelpMessage = "Help isn't available for ";

// Adds the methods; safe to call more than once.
void installMissingAppKit();

}  // namespace macos
