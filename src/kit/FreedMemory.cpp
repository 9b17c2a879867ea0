#include "FreedMemory.h"

#include "corvane/DrawingMemory.h"
#include "corvane/MainLoop.h"

#include <malloc.h>

namespace Pelkit {
namespace {

// Long enough for the windows opened at launch to have drawn themselves,
// even on a loaded machine.
constexpr int kSettleMs = 3000;

crv::Scheduler::Id pending = 0;

}  // namespace

void returnFreedMemorySoon() {
  crv::Scheduler& scheduler = crv::mainScheduler();
  if (pending != 0 && scheduler.isScheduled(pending)) return;
  pending = scheduler.schedule(kSettleMs, 0, [] {
    pending = 0;
    crv::releaseIdleDrawingMemory();
    malloc_trim(0);
  });
}

}  // namespace Pelkit
