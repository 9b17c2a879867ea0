#include "ProcessTree.h"

#include "base/WholeFile.h"

#include <filesystem>
#include <map>
#include <sstream>

namespace mailinglist::test {
namespace {

namespace fs = std::filesystem;

std::map<pid_t, pid_t> parents() {
  std::map<pid_t, pid_t> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (command) state ppid ...": the command may hold blanks and parentheses.
    const std::string stat = base::systemFileText(entry.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 > stat.size()) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent) found[std::stoi(name)] = parent;
  }
  return found;
}

}  // namespace

std::set<pid_t> descendantsOf(pid_t root) {
  const std::map<pid_t, pid_t> parentOf = parents();
  std::set<pid_t> found{root};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parentOf) {
      if (found.count(parent) != 0 && found.insert(pid).second) grew = true;
    }
  }
  found.erase(root);
  return found;
}

std::set<pid_t> descendantsNamed(pid_t root, const std::string& prefix) {
  std::set<pid_t> named;
  for (pid_t pid : descendantsOf(root)) {
    if (commandOf(pid).rfind(prefix, 0) == 0) named.insert(pid);
  }
  return named;
}

bool isRunning(pid_t pid) {
  const std::string stat = base::systemFileText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

std::string commandOf(pid_t pid) {
  std::string name = base::systemFileText("/proc/" + std::to_string(pid) + "/comm");
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

std::uint64_t residentBytesOf(pid_t pid) {
  std::istringstream status(base::systemFileText("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    std::istringstream kilobytes(line.substr(6));
    std::uint64_t value = 0;
    kilobytes >> value;
    return value * 1024;
  }
  return 0;
}

}  // namespace mailinglist::test
