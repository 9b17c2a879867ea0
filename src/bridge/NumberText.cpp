/*
 * Reads blanks, then an optional sign, then digits, and stops at the first other character.
 */
#include "bridge/NumberText.h"

#include <limits>

namespace bridge {

std::int64_t leadingInteger(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const int digit = text[at] - '0';
    // Past the maximum the value sticks there: twenty nines read as the maximum, and with a minus
    // as its negation.
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace bridge
