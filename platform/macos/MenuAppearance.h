#pragma once
// Menus that read as a desktop user expects: shortcuts in the desktop's key
// names ("Ctrl+Q" rather than GNUstep's "#q"), separators drawn as thin
// lines rather than as empty items.

namespace macos {

// Hooks NSMenuItemCell; safe to call more than once.
void installMenuAppearance();

// Registers the pictures GNUstep gives every new menu item (check mark, mixed
// state) and draws beside an item that opens a submenu (arrow) under the names
// it asks for, from the files its built-in theme would find, so that the
// first menu does not search for them (tens of milliseconds each). Call it
// once the native application exists.
void preloadMenuImages();

}  // namespace macos
