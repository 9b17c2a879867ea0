#pragma once
// The update actions of the engine's window, wired to the engine: its
// settings, log, pending-release memory, download folder, captions, sockets
// and timers, and the desktop's side.

#include "UpdateActions.h"

namespace update {

class YsUpdateEngineV9;

UpdateActions::Hooks updateActionHooks(YsUpdateEngineV9& engine, PackagePlatform platform);

}  // namespace update
