#pragma once
// Result<T>: the value of an operation that can fail, or the Error that says
// why it failed. An Error keeps the error that caused it, so a caller that
// adds what it was doing loses nothing of the underlying reason, and the
// system's error number (errno) where the system gave one.

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace base {

// A kind of failure that callers must tell apart from the others, where the
// program found it itself ("still running" after the time given): one
// constant per kind, told apart by its address, its name for tests and logs.
struct ErrorKind {
  const char* name;
};

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  Error(std::string message, Error cause)
      : message_(std::move(message)), cause_(std::make_shared<const Error>(std::move(cause))) {}
  // A failure of `kind` that the program found itself, in its own words.
  Error(std::string message, const ErrorKind& kind) : message_(std::move(message)), kind_(&kind) {}
  // A failure the system reported with `errorNumber` (an errno value), in the
  // system's own words (strerror's), as the cause of an error that says what
  // failed: Error("... cannot be read", Error::ofSystem(errno)). The one way
  // an error keeps a system's error number.
  static Error ofSystem(int errorNumber) { return Error(std::strerror(errorNumber), errorNumber); }
  // An error whose `words` already say all the user needs to read ("The file
  // “x” couldn’t be saved because the volume is read only."), over the
  // error that led to it: the cause keeps its number and stays at hand
  // (cause()), but text() ends with these words.
  static Error explaining(std::string words, Error cause) {
    Error error(std::move(words), std::move(cause));
    error.saysAll_ = true;
    return error;
  }

  // What failed, in this error's own words.
  const std::string& message() const noexcept { return message_; }
  // The error that led to this one, if any.
  const Error* cause() const noexcept { return cause_.get(); }
  // The system's error number of this error or of the nearest cause that has
  // one; 0 when none has.
  int errorNumber() const noexcept {
    for (const Error* e = this; e != nullptr; e = e->cause()) {
      if (e->errorNumber_ != 0) return e->errorNumber_;
    }
    return 0;
  }
  // Whether this error or one of its causes is of `kind`.
  bool is(const ErrorKind& kind) const noexcept {
    for (const Error* e = this; e != nullptr; e = e->cause()) {
      if (e->kind_ == &kind) return true;
    }
    return false;
  }
  // The whole chain, outermost first: "message: cause: its cause", as far
  // as an error that explains all (explaining).
  std::string text() const {
    std::string all = message_;
    for (const Error* e = this; !e->saysAll_ && e->cause() != nullptr;) {
      e = e->cause();
      all += ": " + e->message_;
    }
    return all;
  }

 private:
  Error(std::string message, int errorNumber) : message_(std::move(message)), errorNumber_(errorNumber) {}

  std::string message_;
  std::shared_ptr<const Error> cause_;
  int errorNumber_ = 0;
  const ErrorKind* kind_ = nullptr;
  bool saysAll_ = false;
};

// Thrown when a caller reads the value of a failed Result: a programming
// fault, since the caller should have checked.
class BadResultAccess : public std::logic_error {
 public:
  explicit BadResultAccess(const Error& error) : std::logic_error("the operation failed: " + error.text()) {}
};

template <typename T>
class [[nodiscard]] Result {
 public:
  using ValueType = T;

  Result(T value) : storage_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : storage_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const noexcept { return storage_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & { return check(), std::get<0>(storage_); }
  const T& value() const& { return check(), std::get<0>(storage_); }
  T&& value() && { return check(), std::get<0>(std::move(storage_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  template <typename U>
  T valueOr(U&& fallback) const& {
    return ok() ? std::get<0>(storage_) : static_cast<T>(std::forward<U>(fallback));
  }

  // The reason of a failed result (only valid when !ok()).
  const Error& error() const& { return std::get<1>(storage_); }
  Error&& error() && { return std::get<1>(std::move(storage_)); }

 private:
  void check() const {
    if (!ok()) throw BadResultAccess(std::get<1>(storage_));
  }
  std::variant<T, Error> storage_;
};

// An operation that answers nothing but can fail.
template <>
class [[nodiscard]] Result<void> {
 public:
  using ValueType = void;

  Result() = default;
  Result(Error error) : error_(std::make_shared<const Error>(std::move(error))) {}

  bool ok() const noexcept { return error_ == nullptr; }
  explicit operator bool() const noexcept { return ok(); }
  void value() const {
    if (!ok()) throw BadResultAccess(*error_);
  }
  const Error& error() const { return *error_; }

 private:
  std::shared_ptr<const Error> error_;
};

}  // namespace base
