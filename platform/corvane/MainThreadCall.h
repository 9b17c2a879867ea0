#pragma once
// Work that another thread hands to the main loop: the one safe way for a
// helper thread (a child-process watcher, say) to reach program objects,
// which live on the main thread.

#include <functional>

namespace crv {

// Runs `call` on the main thread from the main loop, soon, under the
// top-level guard. Callable from any thread, the main thread included (the
// call then waits for the loop, never runs inside this one). Calls keep the
// order in which one thread handed them over.
void callOnMainThread(std::function<void()> call);

}  // namespace crv
