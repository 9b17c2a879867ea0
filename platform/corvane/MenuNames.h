#pragma once
// Menu item names and captions as the menu system treats them.

#include <string>
#include <string_view>

namespace crv {

// Names of menu handlers match item names without regard to case.
bool menuNamesMatch(std::string_view a, std::string_view b);
std::string menuNameKey(std::string_view name);  // the case-free key

// A caption as shown: "&" marks a mnemonic and is dropped, "&&" shows "&".
std::string displayCaption(std::string_view caption);
// A caption of "-" makes a separator.
bool isSeparatorCaption(std::string_view caption);

}  // namespace crv
