#pragma once
// Small text operations of the bridge.

#include <string>
#include <string_view>

namespace bridge {

// `text` without white space at either end.
std::string_view trimBlanks(std::string_view text);

// Equality that ignores the letter case of ASCII letters.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// `text` with the first occurrence of `part` (letter case ignored) removed.
std::string removeFirstIgnoringCase(std::string_view text, std::string_view part);

// `text` with every character outside ASCII replaced by "?".
std::string toAscii(std::string_view utf8);

}  // namespace bridge
