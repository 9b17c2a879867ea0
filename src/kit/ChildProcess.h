#pragma once
// Other programs run without a shell: each argument reaches the program as
// one argument, whatever characters it holds.

#include "base/Descriptor.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Pelkit {

// Runs `program` (found on PATH when it has no "/") with `arguments`, waits
// for it and answers what it wrote to standard output; none when it could
// not be started or did not exit with status 0.
std::optional<std::string> runAndCapture(const std::string& program, const std::vector<std::string>& arguments);

// Runs `program` with `arguments`, its standard output to /dev/null and its
// messages to the system log, and waits at most `limit` for it to end, for
// the wait status (as waitpid gives it). None when it could not start or is
// still running after `limit` (it is then left to end on its own). Only the
// program's own end is waited for, never a pipe that the programs it starts
// could inherit and keep open.
std::optional<int> runAndWait(const std::string& program, const std::vector<std::string>& arguments,
                              std::chrono::milliseconds limit);

// Starts `program` with `arguments` and does not wait for it (it is reaped
// in the background). Answers 0, or the error number when it could not start.
int launchDetached(const std::string& program, const std::vector<std::string>& arguments);

// The same, and `ended` runs on the main thread, from the main loop, with the
// program's wait status (as waitpid gives it) once the program has ended.
int launchWatched(const std::string& program, const std::vector<std::string>& arguments,
                  std::function<void(int waitStatus)> ended);

// The descriptor number at which a started program finds the channel it
// was given.
inline constexpr int kChildChannelFd = 3;

// The same, with a stream socket between the two programs: the started one
// finds its end at descriptor 3 (kChildChannelFd); `channel` gets this
// end. Closing it is how the started program learns that its starter has
// gone, also when the starter is killed.
int launchConnected(const std::string& program, const std::vector<std::string>& arguments, base::Descriptor& channel,
                    std::function<void(int waitStatus)> ended);

// A connected program that cannot be trusted to answer: it gets only
// `environment` ("NAME=value" each), it is killed when this process ends
// however it ends (call from the main thread: the death of the starting
// thread counts), and `stop` ends it at any time.
struct StoppableProgram {
  base::Descriptor channel;
  base::Descriptor watcher;  // a process descriptor of the program's watcher
};
int launchConnectedStoppable(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, StoppableProgram& started);
// Kills the program, which has not been waited for by its own watcher yet
// or has already ended (then nothing happens).
void stop(const StoppableProgram& started);

}  // namespace Pelkit
