#pragma once
// Foundation methods the program's conversions send without asking first that
// GNUstep's NSObject lacks (debugDescription).

namespace macos {

// Adds the methods; safe to call more than once.
void installMissingFoundation();

}  // namespace macos
