#pragma once
// Native callbacks (methods installed on GNUstep's classes, run-loop and
// notification handlers) run inside native frames: nothing may be thrown out
// of them. These guards catch everything, write the failure to standard error
// with where it happened and the exception's own message, and carry on.
// They take the same arguments in the same order as the class library's
// guards (corvane/TopLevelGuard.h), with where it happened first.

#include <utility>

namespace objc {

// Inside a catch block: reports the exception being handled as a failure of
// `where` ("NSScreen frame").
void reportCallbackFailure(const char* where) noexcept;

// Runs `body`; on any exception reports it and answers `fallback`.
template <typename R, typename Body>
R runGuardedOr(const char* where, R fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    reportCallbackFailure(where);
    return fallback;
  }
}

// Runs `body`; on any exception reports it.
template <typename Body>
void runGuarded(const char* where, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    reportCallbackFailure(where);
  }
}

}  // namespace objc
