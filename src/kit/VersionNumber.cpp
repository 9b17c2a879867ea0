/*
 * Packs and parses system version numbers and formats the application's version text. Every
 * function here works only on its arguments.
 */
#include "VersionNumber.h"

#include <cctype>

namespace Pelkit {

std::int64_t versionNumber(std::int64_t major, std::int64_t minor, std::int64_t patch) {
  auto lastTwoDigits = [](std::int64_t part) { return part < 0 ? 0 : part % 100; };
  return lastTwoDigits(major) * 10000 + lastTwoDigits(minor) * 100 + lastTwoDigits(patch);
}

Foundation::NSOperatingSystemVersion parseReleaseText(std::string_view release) {
  std::int64_t parts[3] = {0, 0, 0};
  std::size_t index = 0;
  std::size_t part = 0;
  while (part < 3 && index < release.size() && std::isdigit(static_cast<unsigned char>(release[index]))) {
    std::int64_t value = 0;
    while (index < release.size() && std::isdigit(static_cast<unsigned char>(release[index]))) {
      // Digits past the cap are still consumed but no longer added, so a very long run stops
      // growing below 10^9 instead of overflowing.
      if (value < 100000000) value = value * 10 + (release[index] - '0');
      ++index;
    }
    parts[part++] = value;
    // Only a dot continues to the next part. "6.1.0-18" stops at "-" with 6, 1, 0, and "6." ends
    // after one part with 6, 0, 0.
    if (index < release.size() && release[index] == '.') {
      ++index;
    } else {
      break;
    }
  }
  // An empty text, or one that does not start with a digit, gives 0.0.0.
  return {parts[0], parts[1], parts[2]};
}

}  // namespace Pelkit

namespace Pelkit {

std::string versionString(std::string_view versionText, int major, int minor, int bug, int nonRelease) {
  if (!versionText.empty()) {
    // The build comes back as a double and is cast to a whole number. So "2.3" with major 2 and
    // non-release 0 gives "2.3 (2)".
    return std::string(versionText) + " (" + std::to_string(static_cast<long long>(buildVersion(major, nonRelease))) + ")";
  }
  std::string text = std::to_string(major) + "." + std::to_string(minor);
  if (bug > 0) text += "." + std::to_string(bug);
  // Without a version text, major 1, minor 4, bug 0 and non-release 7 give "1.4 (7)". The
  // non-release number is printed even when it is 0.
  return text + " (" + std::to_string(nonRelease) + ")";
}

}  // namespace Pelkit
