#pragma once
// Names the frames of a call stack of this process: each function by its
// name, with its source file and line where the debug information tells it;
// inlined functions are frames of their own, as the code reads.

#include <span>
#include <string>
#include <vector>

namespace Pelkit {

// The lines of the stack whose return addresses are `addresses`, innermost
// first, in the form of stackFrameLine (CrashReportText.h). Empty when the
// process cannot be read.
std::vector<std::string> describeReturnAddresses(std::span<void* const> addresses);

}  // namespace Pelkit
