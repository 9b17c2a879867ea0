#pragma once
// Cleans up after a test process that could not: one killed by CTest's
// timeout or by a crash runs no exit handler, so the services GNUstep started
// for it and the programs it launched would outlive it.
//
// The janitor is a small process of its own session (out of reach of the
// process-group kill CTest sends), forked before the test starts anything. It
// waits on a pipe that only the test process holds open. A word from the test
// says that it cleaned up after itself; the pipe's end without one says the
// test died, and the janitor then ends every process that carries the test's
// temporary folder, keeps the folder (a failure's files help to find out why)
// and says where on standard error.

#include <filesystem>

namespace skelby::test {

// Ends every process, other than this one, that carries the test folder
// `root`'s temporary folder (GNUstep's services, launched programs): asks
// first, then kills those still there after a second.
void stopProcessesStartedIn(const std::filesystem::path& root);

// Starts the janitor for the test folder `root`. Answers the pipe's end that
// the test process keeps, or -1 when no janitor could start.
int startJanitor(const std::filesystem::path& root);

// In the test process: the programs it starts do not inherit the pipe, which
// would otherwise stay open for as long as they run.
void keepJanitorPipeFromChildren(int pipe);

// Tells the janitor that the test ended what it started; it then ends too.
void dismissJanitor(int pipe);

}  // namespace skelby::test
