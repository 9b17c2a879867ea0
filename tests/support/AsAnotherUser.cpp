/*
 * Forks a child that, when started as root, drops to uid and gid 65534 before calling body, and
 * sends body's text back through a pipe; the parent reads to end of file, reaps the child and
 * answers nothing unless it exited with 0.
 */
#include "AsAnotherUser.h"

#include <sys/wait.h>
#include <unistd.h>

namespace skelby::test {

std::optional<std::string> runAsNobody(const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // The group goes first: once the user is no longer root, it cannot change its group.
    if (geteuid() == 0 && (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0)) {
      _exit(2);
    }
    const std::string said = body();
    if (write(channel[1], said.data(), said.size()) < 0) _exit(2);
    _exit(0);
  }
  close(channel[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return said;
}

}  // namespace skelby::test
