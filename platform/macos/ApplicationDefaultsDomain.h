#pragma once
// An application's user defaults live in the domain named by its bundle
// identifier, as on the home platform, where the `defaults` tool and the
// hard reset find them. GNUstep names the domain after the process instead.

#include <string>

namespace macos {

// Makes the standard user defaults read and write the domain `bundleIdentifier`
// (the one the application's Info property list declares). Settings that an
// earlier version kept under the process's name move there when that domain
// has none yet. Must run before anything creates the standard user defaults,
// even before the main bundle is asked for (which creates them). Answers the
// domain in use: the process's name when the defaults had started already.
std::string useApplicationDefaultsDomain(const std::string& bundleIdentifier);

}  // namespace macos
