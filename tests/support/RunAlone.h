#pragma once
// Some behaviour shows only in a process that has not yet done something
// that lasts for the rest of the process (a library loaded on first use
// stays loaded). A test case that finds it done already by an earlier case of
// its process (the test program run whole) runs again alone, in a new
// process of the test program, and its result there is its result here.

#include <string_view>

namespace skelby::test {

// Runs the current test case again in a new process, alone, and fails it
// here when it fails there. Called in that new process, where nothing ran
// before the case, it fails the case with `why`: the behaviour is broken.
void runCurrentTestAlone(std::string_view why);

// Whether no other case ran before the current one in this process: the
// probe for a case that needs what only a fresh process has.
bool firstCaseOfProcess();

}  // namespace skelby::test
