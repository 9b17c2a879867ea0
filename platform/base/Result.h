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

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  Error(std::string message, Error cause)
      : message_(std::move(message)), cause_(std::make_shared<const Error>(std::move(cause))) {}
  // A failure the system reported with `errorNumber` (an errno value), in the
  // system's own words (strerror's), as the cause of an error that says what
  // failed: Error("... cannot be read", Error::ofSystem(errno)). The one way
  // an error keeps a system's error number.
  static Error ofSystem(int errorNumber) { return Error(std::strerror(errorNumber), errorNumber); }
  // The same in the program's words, where they tell the user more than the
  // system's ("The settings folder ... is on a read-only disk.").
  static Error ofSystem(int errorNumber, std::string words) { return Error(std::move(words), errorNumber); }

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
  // The whole chain, outermost first: "message: cause: its cause".
  std::string text() const {
    std::string all = message_;
    for (const Error* e = cause(); e != nullptr; e = e->cause()) all += ": " + e->message_;
    return all;
  }

 private:
  Error(std::string message, int errorNumber) : message_(std::move(message)), errorNumber_(errorNumber) {}

  std::string message_;
  std::shared_ptr<const Error> cause_;
  int errorNumber_ = 0;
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
