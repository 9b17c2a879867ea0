#pragma once
// The process's scheduler on the main run loop: one native timer armed for the
// earliest due callback, none while nothing is scheduled. Callbacks run under
// the top-level guard, in every common run-loop mode (modal dialogs and menu
// tracking included).

#include "Scheduler.h"

namespace crv {

Scheduler& mainScheduler();

}  // namespace crv
