#pragma once
// The processes under a process and what they hold, read from /proc: the
// web-view helper sums the memory of its web engine's processes while a
// page's answer arrives, and tests find the helper and the engine under the
// program.

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>

namespace base {

// Every process whose chain of parents reaches `root` (not `root` itself).
std::set<pid_t> descendantsOf(pid_t root);
// The command name (as the kernel keeps it, 15 characters at most); empty
// once the process has gone.
std::string commandOf(pid_t pid);
// Its user and system CPU time so far, in seconds, to the clock tick; 0
// once it has gone.
double cpuSecondsOf(pid_t pid);
// Whether `pid` runs: it exists and has not ended (a zombie has).
bool isRunning(pid_t pid);
// The memory it holds (its resident set), in bytes, and the part of it that
// the process made itself (anonymous and shared memory), as against the
// pages of files it maps (its libraries, shared with other processes); 0
// once it has gone.
struct ResidentMemory {
  std::uint64_t total = 0;
  std::uint64_t made = 0;
};
ResidentMemory residentMemoryOf(pid_t pid);
inline std::uint64_t residentBytesOf(pid_t pid) { return residentMemoryOf(pid).total; }
// What `root` and every process under it hold, summed.
std::uint64_t residentBytesOfTree(pid_t root);

}  // namespace base
