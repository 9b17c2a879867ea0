#pragma once
// The class library's exceptions. Failures are exceptions; each carries a
// message and, where the system gave one, an error number.

#include <stdexcept>
#include <string>

namespace crv {

class RuntimeException : public std::runtime_error {
 public:
  explicit RuntimeException(const std::string& message, int errorNumber = 0)
      : std::runtime_error(message), errorNumber_(errorNumber) {}
  int errorNumber() const noexcept { return errorNumber_; }

 private:
  int errorNumber_;
};

// An object that was needed is none (a missing window, item, control ...).
class NilObjectException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};
class OutOfBoundsException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};
class KeyNotFoundException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};
class IOException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};
class InvalidArgumentException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};
class UnsupportedOperationException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

}  // namespace crv
