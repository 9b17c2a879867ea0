#pragma once
// Text to NSString and back. Texts are UTF-8.

#include "Runtime.h"

#include <string>
#include <string_view>

namespace objc {

inline constexpr unsigned long kNSUTF8StringEncoding = 4;

// An autoreleased NSString holding `text`.
id nsString(std::string_view text);
// The UTF-8 text of an NSString; empty for nil.
std::string toString(id nsString);

}  // namespace objc
