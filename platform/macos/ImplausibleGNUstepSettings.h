#pragma once
// GNUstep's own settings that hold a value no such setting could have
// (GNUstepSettingChecks) are treated as absent, whichever domain holds them,
// so that GNUstep never raises, crashes or hangs on them: the program starts
// as usual whatever a user stored there.

#include <functional>
#include <string>

namespace macos {

// From now on the standard user defaults answer nothing for a checked
// GNUstep setting whose value fails its check, as if none were stored; `log`
// is told once for each such setting, with its value and what it takes.
// Installed before GNUstep's interface starts, which reads some of them.
void setAsideImplausibleGNUstepSettings(std::function<void(const std::string& line)> log);

}  // namespace macos
