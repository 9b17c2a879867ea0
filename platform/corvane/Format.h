#pragma once
// The class library's number formatting and reading, by its own names: Format
// writes a number with a pattern ("0", "#", ".", ","), Val reads the number a
// text begins with (0 when it begins with none). See base/NumberFormat.h.

#include "base/NumberFormat.h"

#include <string>
#include <string_view>

namespace crv {

inline std::string Format(double value, std::string_view pattern) { return base::formatNumber(value, pattern); }
inline double Val(std::string_view text) { return base::leadingNumber(text); }

}  // namespace crv
