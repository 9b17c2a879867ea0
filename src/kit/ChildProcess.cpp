#include "ChildProcess.h"

#include "base/Descriptor.h"
#include "corvane/MainThreadCall.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

extern char** environ;

namespace Pelkit {
namespace {

std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Owns a posix_spawn file-actions object.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::optional<std::string> runAndCapture(const std::string& program, const std::vector<std::string>& arguments) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  base::Descriptor readEnd(fds[0]), writeEnd(fds[1]);
  FileActions actions;
  posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv = argumentVector(program, arguments);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ) != 0) return std::nullopt;
  writeEnd.close();

  std::string output;
  std::array<char, 4096> buffer{};
  while (true) {
    const ssize_t count = ::read(readEnd.get(), buffer.data(), buffer.size());
    if (count > 0) {
      output.append(buffer.data(), static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

int launchDetached(const std::string& program, const std::vector<std::string>& arguments) {
  return launchWatched(program, arguments, nullptr);
}

int launchWatched(const std::string& program, const std::vector<std::string>& arguments,
                  std::function<void(int waitStatus)> ended) {
  FileActions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv = argumentVector(program, arguments);
  pid_t pid = 0;
  if (const int error = posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ)) {
    return error;
  }
  // The program may run for as long as it likes (a browser opened in the
  // foreground, say): a thread of its own waits for it.
  std::thread([pid, ended = std::move(ended)]() mutable {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (ended) crv::callOnMainThread([ended = std::move(ended), status] { ended(status); });
  }).detach();
  return 0;
}

}  // namespace Pelkit
