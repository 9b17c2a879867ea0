#include "ExceptionGuard.h"

#include "Strings.h"

#include <cxxabi.h>
#include <unwind.h>

#include <cstring>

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

}  // namespace

bool currentObjcException(std::string& name, std::string& reason) {
  // Only the header's class tag tells a foreign exception from a C++ one: the
  // C++ ABI's own queries assume a C++ exception.
  auto* globals = reinterpret_cast<EhGlobals*>(abi::__cxa_get_globals());
  auto* record = static_cast<CxaException*>(globals->caughtExceptions);
  if (record == nullptr) return false;
  _Unwind_Exception* header = &record->unwindHeader;
  if (header->exception_class != objcExceptionClass()) return false;
  id thrown = reinterpret_cast<ThrownObjcException*>(header)->value;
  if (isKindOf(thrown, "NSException")) {
    name = toString(send(thrown, "name"));
    reason = toString(send(thrown, "reason"));
  } else {
    name = classNameOf(thrown);
    reason = toString(send(thrown, "description"));
  }
  return true;
}

}  // namespace objc
