#include "MenuNames.h"

#include <cctype>

namespace crv {

std::string menuNameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

bool menuNamesMatch(std::string_view a, std::string_view b) {
  return a.size() == b.size() && menuNameKey(a) == menuNameKey(b);
}

std::string displayCaption(std::string_view caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        shown += '&';
        ++i;
      }
      continue;
    }
    shown += caption[i];
  }
  return shown;
}

bool isSeparatorCaption(std::string_view caption) { return caption == "-"; }

}  // namespace crv
