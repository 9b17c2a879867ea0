#pragma once
// The processes under a process, read from /proc: the sign-up tests find the
// web-view helper and the web engine's processes under it.

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>

namespace mailinglist::test {

// Every process whose chain of parents reaches `root` (not `root` itself).
std::set<pid_t> descendantsOf(pid_t root);
// Those whose command name (as the kernel keeps it, 15 characters at most)
// starts with `prefix`.
std::set<pid_t> descendantsNamed(pid_t root, const std::string& prefix);
// The command name; empty once the process has gone.
std::string commandOf(pid_t pid);
// Whether `pid` runs: it exists and has not ended (a zombie has).
bool isRunning(pid_t pid);
// The memory it holds (its resident set), in bytes; 0 once it has gone.
std::uint64_t residentBytesOf(pid_t pid);


}  // namespace mailinglist::test
