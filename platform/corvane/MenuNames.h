#pragma once
// Menu item names and captions as the menu system treats them.

#include <optional>
#include <string>
#include <string_view>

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

// A caption as shown: "&" marks a mnemonic and is dropped, "&&" shows "&".
std::string displayCaption(std::string_view caption);
// A caption of "-" makes a separator.
bool isSeparatorCaption(std::string_view caption);

}  // namespace crv
