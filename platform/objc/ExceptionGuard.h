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
  ObjcException(std::string name, std::string reason, Handle raised = 0)
      : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)), raised_(raised) {}
  const std::string& name() const noexcept { return name_; }
  const std::string& reason() const noexcept { return reason_; }
  // The native object that was raised, as an identity only (it may be gone):
  // where it was raised is recorded under it (see the kit's exception stacks).
  Handle raised() const noexcept { return raised_; }

 private:
  std::string name_;
  std::string reason_;
  Handle raised_;
};

// Called with every object the native code raises, on the raising thread,
// before the stack unwinds (the kit records where it came from). One
// observer; nullptr removes it.
using RaiseObserver = void (*)(id raised);
void setRaiseObserver(RaiseObserver observer);

// Inside a catch (...) block: the name and reason of the Objective-C exception
// being handled, or false when the exception is not an Objective-C one.
bool currentObjcException(std::string& name, std::string& reason);
// The same, with the raised object's identity.
bool currentObjcException(std::string& name, std::string& reason, Handle& raised);

// Inside a catch block: what the exception being handled says. A C++
// exception gives its what(), a native one its name and reason; anything else
// is named as such.
std::string currentExceptionText();

// The name and reason of the last object raised on this thread (kept until
// the next raise), or an empty text when nothing was: for reports of an
// exception that was caught where its kind was not known.
std::string lastRaisedText();

// Runs `body`; an Objective-C exception it raises is rethrown as ObjcException.
// C++ exceptions pass unchanged.
template <typename Body>
auto guarded(Body&& body) -> decltype(body()) {
  std::string name, reason;
  Handle raised = 0;
  try {
    return std::forward<Body>(body)();
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    if (!currentObjcException(name, reason, raised)) throw;
  }
  throw ObjcException(std::move(name), std::move(reason), raised);
}

}  // namespace objc
