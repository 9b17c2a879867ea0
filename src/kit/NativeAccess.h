#pragma once
// The shared native objects the kit talks to, in one place.

#include "objc/Runtime.h"

#include <string>

namespace Pelkit::native {

id standardUserDefaults();
id processInfo();
id sharedWorkspace();
// NSApp; nil before the application has started.
id sharedApplication();

// Writes one line through Foundation's NSLog (time and process added by it).
void nsLog(const std::string& line);

}  // namespace Pelkit::native
