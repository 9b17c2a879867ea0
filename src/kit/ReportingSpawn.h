#pragma once
// Starting a program whose wait status its starter always learns.
//
// Once GNUstep has run a program of its own (its notification or pasteboard
// server, any NSTask) it collects every child that ends, from the main loop,
// and a status that another thread waits for is gone. A program started here
// runs under a small watcher process of ours, which waits for it and writes
// its status down a pipe; GNUstep may collect the watcher, the status stays.

#include "ChildProcess.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace Pelkit {

struct ReportingChild {
  int error = 0;       // why the program could not start; 0 when it runs
  pid_t watcher = -1;  // collected by awaitReportedStatus (GNUstep may have already)
  int statusFd = -1;   // owned by the caller: the wait status, once ended
};

// Runs `program` (looked up on PATH when it has no "/") with `arguments`,
// standard input from /dev/null, standard output to `outputFd` and standard
// error to `errorFd` (the program's own when -1) and `channelFd`, when
// given, as its descriptor kChildChannelFd, in the program's environment
// (or `environment`, "NAME=value" each, when given), with the default signal
// mask and dispositions. With `endsWithStarter` the program, and every process
// it started, ends when the calling thread's process ends, however it ends,
// and when the watcher is sent SIGTERM; whatever the program leaves running
// as it ends is killed too (its watcher reaps what it leaves).
struct SpawnOptions {
  const std::vector<std::string>* environment = nullptr;
  bool endsWithStarter = false;
};
ReportingChild spawnReporting(const std::string& program, const std::vector<std::string>& arguments,
                              int outputFd = -1, int channelFd = -1, int errorFd = -1,
                              const SpawnOptions& options = {});

// Reads the status from `child` (blocking until the program ends), closes
// the pipe and collects the watcher. -1 when the status cannot be read.
int awaitReportedStatus(const ReportingChild& child);

}  // namespace Pelkit
