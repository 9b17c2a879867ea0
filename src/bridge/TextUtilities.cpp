#include "bridge/TextUtilities.h"

#include <algorithm>
#include <cctype>

namespace bridge {
namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::string_view trimBlanks(std::string_view text) {
  const char* blanks = " \t\r\n\v\f";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string removeFirstIgnoringCase(std::string_view text, std::string_view part) {
  if (part.empty() || part.size() > text.size()) return std::string(text);
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (equalsIgnoringCase(text.substr(at, part.size()), part)) {
      return std::string(text.substr(0, at)) + std::string(text.substr(at + part.size()));
    }
  }
  return std::string(text);
}

std::string toAscii(std::string_view utf8) {
  std::string ascii;
  ascii.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      ascii += static_cast<char>(byte);
    } else if ((byte & 0xC0) != 0x80) {
      ascii += '?';  // the lead byte of a character outside ASCII
    }
  }
  return ascii;
}

}  // namespace bridge
