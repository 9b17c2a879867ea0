#pragma once
// The system-version structure, its parse from dotted text and the
// comparison the program uses to gate features by system version.

#include <cstdint>
#include <string_view>

namespace Foundation {

struct NSOperatingSystemVersion {
  std::int64_t majorVersion = 0;
  std::int64_t minorVersion = 0;
  std::int64_t patchVersion = 0;
  friend bool operator==(const NSOperatingSystemVersion&, const NSOperatingSystemVersion&) = default;
};
static_assert(sizeof(NSOperatingSystemVersion) == 24);

// The flags the program's look follows, made once at launch from the running
// system's version: the kit keeps them, the AppKit module is handed them.
struct SystemVersionFlags {
  bool isAtLeastMojave = false;  // 10.14 and later
  bool isAtLeastBigSur = false;  // 11 and later, and a system that reports itself as 10.16
  friend bool operator==(const SystemVersionFlags&, const SystemVersionFlags&) = default;
};

// "10.15.7" -> 10, 15, 7. A missing, empty or non-numeric field is 0; fields
// after the third are ignored.
NSOperatingSystemVersion NSMakeOperatingSystemVersionFromString(std::string_view text);

// Compares by two decimal digits per part (the last two of each), so 10.100
// compares as 10.0.
bool NSOperatingSystemIsAtLeastVersion(const NSOperatingSystemVersion& version, std::int64_t major,
                                       std::int64_t minor, std::int64_t patch);

}  // namespace Foundation
