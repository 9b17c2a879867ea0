/*
 * Parses dotted version text into three numbers, and compares versions by packing each into one
 * decimal key of two digits per part.
 */
#include "bridge/OperatingSystemVersion.h"

#include "bridge/NumberText.h"

#include <string>

namespace Foundation {
namespace {

// The last two characters of the number's decimal text, padded with zeros.
std::string lastTwoDigits(std::int64_t number) {
  // The prefixed zeros pad short numbers: 7 gives "007", then "07"; 2023 gives "23".
  std::string text = "00" + std::to_string(number);
  return text.substr(text.size() - 2);
}

std::int64_t twoDigitKey(std::int64_t major, std::int64_t minor, std::int64_t patch) {
  // 10.15.7 gives "101507", read back as 101507, so comparing keys orders by major, then minor,
  // then patch.
  return bridge::leadingInteger(lastTwoDigits(major) + lastTwoDigits(minor) + lastTwoDigits(patch));
}

}  // namespace

NSOperatingSystemVersion NSMakeOperatingSystemVersionFromString(std::string_view text) {
  std::int64_t parts[3] = {0, 0, 0};
  std::size_t start = 0;
  // Each field runs to the next dot or the end; "10." gives 10 and then an empty field read as 0.
  for (int index = 0; index < 3 && start <= text.size(); ++index) {
    std::size_t dot = text.find('.', start);
    std::string_view field = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    parts[index] = bridge::leadingInteger(field);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return {parts[0], parts[1], parts[2]};
}

bool NSOperatingSystemIsAtLeastVersion(const NSOperatingSystemVersion& version, std::int64_t major,
                                       std::int64_t minor, std::int64_t patch) {
  return twoDigitKey(version.majorVersion, version.minorVersion, version.patchVersion) >=
         twoDigitKey(major, minor, patch);
}

}  // namespace Foundation
