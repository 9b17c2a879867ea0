/*
 * Keeps those descendants of a process whose command name begins with a given prefix.
 */
#include "ProcessTree.h"

namespace mailinglist::test {

std::set<pid_t> descendantsNamed(pid_t root, const std::string& prefix) {
  std::set<pid_t> named;
  for (pid_t pid : descendantsOf(root)) {
    if (commandOf(pid).rfind(prefix, 0) == 0) named.insert(pid);
  }
  return named;
}

}  // namespace mailinglist::test
