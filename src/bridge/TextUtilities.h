#pragma once
// Text operations of the bridge of its own (the general ones are in base/Text.h).

#include <string>
#include <string_view>

namespace bridge {

// `text` with every character outside ASCII replaced by "?".
std::string toAscii(std::string_view utf8);

}  // namespace bridge
