#include "NotchSettings.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace shell {

unsigned long notchCollectionBehavior(bool showInOneSpace, bool hiddenInExpose, bool hiddenInFullScreen) {
  unsigned long behavior = 0;
  if (!showInOneSpace) behavior += kCanJoinAllSpaces;
  if (!hiddenInExpose) behavior += kStationary;
  if (!hiddenInFullScreen) behavior += kFullScreenAuxiliary;
  return behavior;
}

long notchOpeningScreen(long storedIndex, long screenCount) {
  if (storedIndex >= screenCount || storedIndex < 1) return 0;
  return storedIndex;
}

bool dragShouldStart(double x, double pressX) { return std::fabs(x - pressX) > kDragThreshold; }

std::optional<PackedColor> parseColorText(const std::string& text) {
  std::string digits;
  if (text.size() > 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H')) {
    digits = text.substr(2);
  } else if (text.size() > 1 && text[0] == '#') {
    digits = text.substr(1);
  } else {
    return std::nullopt;
  }
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  PackedColor value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    value = (value << 4) | static_cast<PackedColor>(digit);
  }
  return value;
}

std::string colorText(PackedColor color) {
  char text[16];
  std::snprintf(text, sizeof text, "&h%08X", static_cast<unsigned>(color));
  return text;
}

}  // namespace shell
