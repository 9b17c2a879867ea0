#pragma once
// System versions as the kit compares them: one six-digit number MMmmpp.

#include "bridge/OperatingSystemVersion.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Pelkit {

// MMmmpp: each part keeps its last two decimal digits, so 10.15.7 is 101507
// and 11.2.3 is 110203. A negative part counts as 0.
std::int64_t versionNumber(std::int64_t major, std::int64_t minor, std::int64_t patch);
inline std::int64_t versionNumber(const Foundation::NSOperatingSystemVersion& v) {
  return versionNumber(v.majorVersion, v.minorVersion, v.patchVersion);
}

// The leading "major.minor.patch" of a release text such as the kernel's
// "6.1.0-18-amd64"; missing parts are 0. Unlike the dotted-text parse it
// stops at the first character that is neither a digit nor a separating dot.
Foundation::NSOperatingSystemVersion parseReleaseText(std::string_view release);

// The two launch flags made from a version number.
inline bool isAtLeastBigSur(std::int64_t number) { return number >= 101600; }
inline bool isAtLeastMojave(std::int64_t number) { return number >= 101400; }

}  // namespace Pelkit

namespace Pelkit {

// The application's version and build as one text: "<version text> (<build>)"
// where the build is the non-release version, or the major version when that
// is 0; without a version text "<major>.<minor>[.<bug>] (<non-release>)".
std::string versionString(std::string_view versionText, int major, int minor, int bug, int nonRelease);
inline double buildVersion(int major, int nonRelease) { return nonRelease > 0 ? nonRelease : major; }

}  // namespace Pelkit
