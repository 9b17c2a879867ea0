#pragma once
// GNUstep's main run loop holds two timers that fire every 30 seconds for the
// life of the process, whether anything changed or not: the run loop's
// housekeeping, which has the user defaults read the settings store again
// for other programs' changes, and the services manager's, which reads the
// list of services again for a Services menu. Each wakes an idle program.

namespace macos {

// Ends both timers of the running application (call once it has finished
// launching, when both exist). In their place the settings store's folder
// is watched: a settings file another program writes there runs the
// housekeeping at once. The services list is read at launch only; the
// program shows no Services menu. A timer that is not found (another GNUstep)
// is left as it is. Main thread; later calls do nothing.
void quietenPeriodicTimers();

}  // namespace macos
