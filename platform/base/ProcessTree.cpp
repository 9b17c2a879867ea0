/*
 * Reads the kernel's per-process files under /proc afresh on each call. The parent numbers in
 * every stat file give the tree that descendantsOf walks. One process's stat, comm and status
 * files give its state, CPU time, command and memory, and a file read as empty yields false, 0 or
 * an empty name.
 */
#include "ProcessTree.h"

#include "WholeFile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <string_view>

#include <unistd.h>

namespace base {
namespace {

namespace fs = std::filesystem;

std::string procFile(pid_t pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

// What follows the command in "pid (command) state ppid ...": the command may
// hold blanks and parentheses. Empty when there is no such line.
std::string_view afterCommand(std::string_view stat) {
  // The last ")" ends the command, which may itself hold ")": "2 (a) b) S 1" gives "S 1", skipping
  // the ") " after it.
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos || close + 2 >= stat.size()) return {};
  return stat.substr(close + 2);
}

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Fails unless at least one digit was read; text after the number is ignored.
  return error == std::errc{} && end != text.data();
}

std::map<pid_t, pid_t> parents() {
  std::map<pid_t, pid_t> found;
  std::error_code error;
  // With an error code, a /proc that cannot be listed gives no entries instead of throwing.
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    pid_t pid = 0;
    // Only all-digit names are processes; "self" and the like are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos || !readNumber(name, pid)) continue;
    const std::string stat = systemFileText(entry.path() / "stat");
    const std::string_view rest = afterCommand(stat);  // "S ppid ..."
    pid_t parent = 0;
    // The rest starts with the one-letter state and a blank, so the parent's number begins at its
    // third character.
    if (rest.size() > 2 && readNumber(rest.substr(2), parent)) found[pid] = parent;
  }
  return found;
}

}  // namespace

std::set<pid_t> descendantsOf(pid_t root) {
  const std::map<pid_t, pid_t> parentOf = parents();
  std::set<pid_t> found{root};
  // Passes repeat until one adds nothing: the map runs in pid order, so a child listed before its
  // parent is added only on a later pass.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parentOf) {
      if (found.count(parent) != 0 && found.insert(pid).second) grew = true;
    }
  }
  found.erase(root);
  return found;
}

bool isRunning(pid_t pid) {
  const std::string stat = systemFileText(procFile(pid, "stat"));
  const std::string_view rest = afterCommand(stat);
  return !rest.empty() && rest[0] != 'Z' && rest[0] != 'X';
}

double cpuSecondsOf(pid_t pid) {
  // User and system time are fields 14 and 15 of "pid (command) state ...",
  // the 12th and 13th after the command, which may hold blanks.
  const std::string stat = systemFileText(procFile(pid, "stat"));
  std::string_view rest = afterCommand(stat);
  unsigned long long ticks = 0;
  for (int index = 1; index <= 13 && !rest.empty(); ++index) {
    const std::size_t blank = rest.find(' ');
    const std::string_view field = rest.substr(0, blank);
    unsigned long long value = 0;
    if (index >= 12 && std::from_chars(field.data(), field.data() + field.size(), value).ec == std::errc{}) {
      ticks += value;
    }
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
  }
  // Ticks over ticks per second: 250 ticks at 100 a second give 2.5.
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string commandOf(pid_t pid) {
  std::string name = systemFileText(procFile(pid, "comm"));
  // The kernel ends the name with a newline.
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

ResidentMemory residentMemoryOf(pid_t pid) {
  // "Name:<blanks>value kB" lines.
  const std::string status = systemFileText(procFile(pid, "status"));
  const auto kibibytes = [&](std::string_view name) -> std::uint64_t {
    // Each name is searched with the newline before it, so it matches only at the start of a line.
    const std::size_t at = status.find(name);
    if (at == std::string::npos) return 0;
    std::string_view value = std::string_view(status).substr(at + name.size());
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    std::uint64_t number = 0;
    return readNumber(value, number) ? number * 1024 : 0;
  };
  return {kibibytes("\nVmRSS:"), kibibytes("\nRssAnon:") + kibibytes("\nRssShmem:")};
}

std::uint64_t residentBytesOfTree(pid_t root) {
  std::uint64_t held = residentBytesOf(root);
  for (const pid_t pid : descendantsOf(root)) held += residentBytesOf(pid);
  return held;
}

}  // namespace base
