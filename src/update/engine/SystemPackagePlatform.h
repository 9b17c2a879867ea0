#pragma once
// The update actions' desktop side on this system (DesktopPackagePlatform in
// install/), with the engine's error box and Trash.

#include "EngineServices.h"
#include "update/install/DesktopPackagePlatform.h"

#include <functional>

namespace update {

// `sheetParent` answers the window the dialogs belong to (none: free-standing).
PackagePlatform systemPackagePlatform(EngineServices& services, std::function<crv::Window*()> sheetParent);

}  // namespace update
