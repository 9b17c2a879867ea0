#pragma once
// What each test process cost, for the suite's list of its costliest cases:
// when SKELBY_TEST_COSTS names a file, the process appends one line as it
// ends, "CPU seconds<TAB>wall seconds<TAB>case", where the CPU time is its
// own and that of every process it started and waited for (its X server,
// desktop and launches of the program), which is what a machine with few
// cores pays for the case. CTest runs one case a process.

#include <chrono>

namespace skelby::test {

class CaseCosts {
 public:
  CaseCosts();
  CaseCosts(const CaseCosts&) = delete;
  CaseCosts& operator=(const CaseCosts&) = delete;

  // Appends this process's line; nothing when no file is named or no case ran.
  void record() const;

 private:
  std::chrono::steady_clock::time_point started_;
};

}  // namespace skelby::test
