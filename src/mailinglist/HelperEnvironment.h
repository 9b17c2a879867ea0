#pragma once
// The web-view helper and the web engine's processes under it get only the
// environment a toolkit program needs to reach the display, the session and
// the user's language, fonts and input methods: nothing else of the program's.

#include <string>
#include <vector>

namespace mailinglist {

// The entries ("NAME=value") of `environment` (a null-ended list, as
// `environ`) that the helper keeps.
std::vector<std::string> helperEnvironment(const char* const* environment);

}  // namespace mailinglist
