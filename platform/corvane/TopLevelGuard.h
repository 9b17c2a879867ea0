#pragma once
// Every program callback (events, timers, menu actions, native methods) runs
// under this guard: a C++ or a native exception becomes the application's
// UnhandledException event and the program keeps running.

#include <exception>
#include <functional>
#include <string>

namespace crv {

// Hands `error` to the application's UnhandledException event (or, without an
// application or handler, writes it to the system debug log). Answers whether
// it was handled. Never throws.
bool reportUnhandledException(const std::exception_ptr& error) noexcept;

// Runs `body`; any exception it raises is reported and swallowed. Answers
// false when the body raised.
bool runGuarded(const std::function<void()>& body) noexcept;

// Runs `body` and answers its result, or `fallback` when it raised.
template <typename R, typename Body>
R runGuardedOr(R fallback, Body&& body) noexcept {
  R result = fallback;
  runGuarded([&] { result = body(); });
  return result;
}

// Introspection of an exception: its type name (demangled; the native
// exception's name for Objective-C exceptions) and its message.
std::string exceptionTypeName(const std::exception_ptr& error);
std::string exceptionMessage(const std::exception_ptr& error);

}  // namespace crv
