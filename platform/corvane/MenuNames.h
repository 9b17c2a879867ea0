#pragma once
// Menu item names and captions as the menu system treats them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crv {

// Names of menu handlers match item names without regard to case.
bool menuNamesMatch(std::string_view a, std::string_view b);
std::string menuNameKey(std::string_view name);  // the case-free key

// The standard Edit items ("EditCut", "EditCopy", "EditPaste", "EditClear",
// "EditSelectAll", "EditUndo", "EditRedo", names without regard to case)
// act on the text with the keyboard focus: the native action each sends
// along the responder chain ("cut:" ...) when no handler of the program takes
// it; none for any other name.
std::optional<std::string_view> standardTextAction(std::string_view name);

// The File menu's Close ("FileClose", without regard to case): it acts on
// the key window, also one the program did not make.
bool isStandardCloseItem(std::string_view name);

// A caption as shown: "&" marks a mnemonic and is dropped, "&&" shows "&".
std::string displayCaption(std::string_view caption);
// A caption of "-" makes a separator.
bool isSeparatorCaption(std::string_view caption);

// Which rows of a menu show. A separator shows only between two groups of
// shown items: never first, never last and never right after another one, so
// items taken away or moved elsewhere leave no stray lines. Other rows show
// as they are set.
struct MenuRow {
  bool separator = false;
  bool shown = true;
};
std::vector<bool> rowsShown(const std::vector<MenuRow>& rows);

}  // namespace crv
