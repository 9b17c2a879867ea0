#pragma once
// Menus that read as a desktop user expects: shortcuts in the desktop's key
// names ("Ctrl+Q" rather than GNUstep's "#q"), separators drawn as thin
// lines rather than as empty items.

namespace macos {

// Hooks NSMenuItemCell; safe to call more than once.
void installMenuAppearance();

}  // namespace macos
