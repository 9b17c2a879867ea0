#pragma once
// Other programs run without a shell: each argument reaches the program as
// one argument, whatever characters it holds.
//
// Each operation answers an error when the program could not start, with the
// system's reason and its error number, and the waiting ones also when the
// program is still running once its time is up (of kind kStillRunning),
// so that a caller can say which of the two happened.

#include "base/Descriptor.h"
#include "base/Result.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Pelkit {

// The kind of error of a program that was still running when the time given
// for it was up.
inline constexpr base::ErrorKind kStillRunning{"still running"};
inline bool stillRunning(const base::Error& error) { return error.is(kStillRunning); }

// Runs `program` (found on PATH when it has no "/") with `arguments`, waits
// at most `limit` for it and answers what it wrote to standard output. An
// error when it could not start, is still running after `limit` (it is then
// left to end on its own) or did not exit with status 0.
base::Result<std::string> runAndCapture(const std::string& program, const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds limit);

// Runs `program` with `arguments`, its standard output to /dev/null and its
// messages to the system log, and waits at most `limit` for it to end, for
// the wait status (as waitpid gives it). An error when it could not start or
// is still running after `limit` (it is then left to end on its own). Only
// the program's own end is waited for, never a pipe that the programs it
// starts could inherit and keep open.
base::Result<int> runAndWait(const std::string& program, const std::vector<std::string>& arguments,
                             std::chrono::milliseconds limit);

// How a program ended, from its wait status (as waitpid gives it): nothing
// for an exit with status 0, else an error that says how ("gio ended with
// status 2", "gio was stopped by signal 9").
base::Result<void> endedWell(const std::string& program, int waitStatus);

// Starts `program` with `arguments` and does not wait for it (it is reaped in
// the background); `ended`, when given, runs on the main thread, from the
// main loop, with the program's wait status (as waitpid gives it) once the
// program has ended. An error when it could not start.
base::Result<void> launchWatched(const std::string& program, const std::vector<std::string>& arguments,
                                 std::function<void(int waitStatus)> ended);

// The descriptor number at which a started program finds the channel it
// was given.
inline constexpr int kChildChannelFd = 3;

// A connected program that cannot be trusted to answer: it has a stream
// socket to its starter (its end at descriptor kChildChannelFd, ours in
// `channel`; closing ours is how it learns that its starter has gone, also
// when the starter is killed), it gets only `environment` ("NAME=value"
// each), its standard output and error go to the system log under its name
// line by line, the last lines it writes as it dies included however much
// it wrote before (so do those of the programs it starts, which inherit
// them), it is killed when this process ends however it ends (call from the
// main thread: the death of the starting thread counts), and `stop` ends it
// at any time; every process it started (a web engine's) ends with it, and
// none outlives it, however it ends. An error when it could not start, or when it could not be
// watched (it is then ended at once rather than left unstoppable).
struct StoppableProgram {
  base::Descriptor channel;
  base::Descriptor watcher;  // a process descriptor of the program's watcher
};
base::Result<StoppableProgram> launchConnectedStoppable(const std::string& program,
                                                        const std::vector<std::string>& arguments,
                                                        const std::vector<std::string>& environment);
// Kills the program and every process under it; nothing happens when it
// has already ended.
void stop(const StoppableProgram& started);

}  // namespace Pelkit
