#pragma once
// When the running program was built: seconds since 1970 (GMT), written into
// the executable at build time (SOURCE_DATE_EPOCH when set). The update
// engine compares it with the build dates of the releases in the feed.

#include <cstdint>

namespace skelby {

std::int64_t buildTime();

}  // namespace skelby
