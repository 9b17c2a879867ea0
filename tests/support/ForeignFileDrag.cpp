#include "ForeignFileDrag.h"

#include "BuildPaths.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace skelby::test {

ForeignFileDrag::ForeignFileDrag(int rootX, int rootY, const std::vector<std::string>& paths) {
  std::vector<std::string> arguments{build::xdndFileSource, std::to_string(rootX), std::to_string(rootY)};
  arguments.insert(arguments.end(), paths.begin(), paths.end());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("foreign file drag: no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  const int failed = posix_spawn(&source_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  output_ = ends[0];
  if (failed != 0) {
    close(output_);
    throw std::runtime_error("foreign file drag: cannot start " + arguments.front());
  }
  fcntl(output_, F_SETFL, O_NONBLOCK);
}

ForeignFileDrag::~ForeignFileDrag() {
  if (!ended_) kill(source_, SIGKILL);
  // GNUstep may have collected it already (it reaps children of any kind).
  waitpid(source_, nullptr, 0);
  close(output_);
}

// Its report is its output up to the end: read as far as there is, and the
// end of the pipe is the end of the program.
std::optional<std::string> ForeignFileDrag::outcome() {
  char bytes[256];
  ssize_t got = 0;
  while (!ended_ && (got = read(output_, bytes, sizeof bytes)) > 0) said_.append(bytes, static_cast<std::size_t>(got));
  if (got == 0) ended_ = true;
  if (!ended_) return std::nullopt;
  const auto end = said_.find('\n');
  return said_.substr(0, end);
}

}  // namespace skelby::test
