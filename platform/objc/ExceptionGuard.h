#pragma once
// Objective-C exceptions raised inside GNUstep become C++ exceptions, so that
// they reach the class library's unhandled-exception path like any other.

#include "Runtime.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace objc {

class ObjcException : public std::runtime_error {
 public:
  ObjcException(std::string name, std::string reason)
      : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}
  const std::string& name() const noexcept { return name_; }
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string name_;
  std::string reason_;
};

// Inside a catch (...) block: the name and reason of the Objective-C exception
// being handled, or false when the exception is not an Objective-C one.
bool currentObjcException(std::string& name, std::string& reason);

// Runs `body`; an Objective-C exception it raises is rethrown as ObjcException.
// C++ exceptions pass unchanged.
template <typename Body>
auto guarded(Body&& body) -> decltype(body()) {
  std::string name, reason;
  try {
    return std::forward<Body>(body)();
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    if (!currentObjcException(name, reason)) throw;
  }
  throw ObjcException(std::move(name), std::move(reason));
}

}  // namespace objc
