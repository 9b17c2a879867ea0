// Runs a shell command line and collects what it printed and how it ended,
// for tests that watch a whole program run.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace skelby::test {

struct ShellCommandRun {
  int status = -1;  // the exit status, -1 when it did not exit (a signal) or did not start
  std::string output;
};

inline ShellCommandRun runShellCommand(const std::string& command) {
  ShellCommandRun run;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) run.output.append(buffer.data(), got);
  const int status = pclose(pipe.release());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace skelby::test
