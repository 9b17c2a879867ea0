#include "ExceptionGuard.h"

#include "Ref.h"
#include "Strings.h"

#include "base/SharedLibrary.h"

#include <cxxabi.h>
#include <unwind.h>

#include <atomic>

namespace objc {
namespace {

// gcc's libobjc throws an _Unwind_Exception immediately followed by the thrown
// object, with the exception class "GNUCOBJC".
struct ThrownObjcException {
  _Unwind_Exception base;
  id value;
};

constexpr _Unwind_Exception_Class objcExceptionClass() {
  const char tag[] = "GNUCOBJC";
  _Unwind_Exception_Class value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | static_cast<unsigned char>(tag[i]);
  return value;
}

// The head of libsupc++'s per-thread exception globals.
struct EhGlobals {
  void* caughtExceptions;
  unsigned int uncaughtExceptions;
};

// libsupc++'s record of a C++ exception (Itanium C++ ABI). For a foreign
// exception, caughtExceptions points at a record like this whose unwindHeader
// is the foreign exception's header.
struct CxaException {
  void* exceptionType;
  void (*exceptionDestructor)(void*);
  void (*unexpectedHandler)();
  void (*terminateHandler)();
  CxaException* nextException;
  int handlerCount;
  int handlerSwitchValue;
  const unsigned char* actionRecord;
  const unsigned char* languageSpecificData;
  _Unwind_Ptr catchTemp;
  void* adjustedPtr;
  _Unwind_Exception unwindHeader;
};

std::atomic<RaiseObserver> raiseObserver{nullptr};

// The raised object usually belongs to an autorelease pool that the
// unwinding drains on its way out of a scope: the last one raised on each
// thread is kept alive, so that the handler that catches it can still read
// its name and reason.
thread_local Ref lastRaised;

std::string describe(id thrown) {
  if (isKindOf(thrown, "NSException")) return toString(send(thrown, "name")) + ": " + toString(send(thrown, "reason"));
  return classNameOf(thrown) + ": " + toString(send(thrown, "description"));
}

}  // namespace

void setRaiseObserver(RaiseObserver observer) { raiseObserver = observer; }

bool currentObjcException(std::string& name, std::string& reason) {
  Handle ignored = 0;
  return currentObjcException(name, reason, ignored);
}

bool currentObjcException(std::string& name, std::string& reason, Handle& raised) {
  // Only the header's class tag tells a foreign exception from a C++ one: the
  // C++ ABI's own queries assume a C++ exception.
  auto* globals = reinterpret_cast<EhGlobals*>(abi::__cxa_get_globals());
  auto* record = static_cast<CxaException*>(globals->caughtExceptions);
  if (record == nullptr) return false;
  _Unwind_Exception* header = &record->unwindHeader;
  if (header->exception_class != objcExceptionClass()) return false;
  id thrown = reinterpret_cast<ThrownObjcException*>(header)->value;
  raised = handleOf(thrown);
  if (isKindOf(thrown, "NSException")) {
    name = toString(send(thrown, "name"));
    reason = toString(send(thrown, "reason"));
  } else {
    name = classNameOf(thrown);
    reason = toString(send(thrown, "description"));
  }
  return true;
}

std::string lastRaisedText() { return lastRaised ? describe(lastRaised.get()) : std::string{}; }

std::string currentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    std::string name, reason;
    if (currentObjcException(name, reason)) return name + ": " + reason;
  }
  return "an exception that is neither a C++ nor a native one";
}

}  // namespace objc

// Every native raise passes here first.
extern "C" [[noreturn]] void objc_exception_throw(id object) {
  objc::lastRaised = objc::Ref::retain(object);
  if (const objc::RaiseObserver observer = objc::raiseObserver.load()) observer(object);
  static const auto runtimeRaise = base::nextDefinition<void (*)(id)>("objc_exception_throw");
  runtimeRaise(object);
  __builtin_unreachable();
}
