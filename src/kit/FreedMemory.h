#pragma once
// Memory that a burst of work (the launch: the notch, the preferences window
// and their drawing) used for a while and freed stays with the process until
// the allocator is asked to give it back, because it lies below blocks that
// live on. Asking once the burst is over keeps the settled program small.

namespace Pelkit {

// A few seconds from now, from the main loop, hands every freed page of the
// heap back to the system. Calls made before then join the one pending.
// Main thread.
void returnFreedMemorySoon();

}  // namespace Pelkit
