#pragma once
// The call stack of an exception as it was thrown, for the crash report. Every
// C++ throw of the program records where it came from (the last few per
// thread); native exceptions are recorded where the native code raises them.

#include <exception>
#include <string>
#include <vector>

namespace Pelkit {

// The frames (innermost first) of the throw that made `error`, by name; empty
// when the throw was not recorded (another thread, or too long ago).
std::vector<std::string> thrownStack(const std::exception_ptr& error);

}  // namespace Pelkit
