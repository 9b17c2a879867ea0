#pragma once
// Collects the messages of the failures that reach the application's
// unhandled-failure path.

#include "corvane/ApplicationObject.h"

#include <exception>
#include <string>
#include <vector>

namespace services::test {

inline void collectUnhandled(crv::Application& application, std::vector<std::string>& messages) {
  application.UnhandledException = [&messages](const std::exception_ptr& failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      messages.push_back(e.what());
    } catch (...) {
      messages.push_back("(not a standard exception)");
    }
    return true;
  };
}

}  // namespace services::test
