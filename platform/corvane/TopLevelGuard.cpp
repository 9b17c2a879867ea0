/*
 * Turns exceptions from program callbacks into reports. runGuarded catches C++ and native
 * exceptions through objc::guarded and passes them to reportUnhandledException, which hands them
 * to the current application or else logs the type and message.
 */
#include "TopLevelGuard.h"

#include "ApplicationObject.h"
#include "SystemLog.h"
#include "objc/ExceptionGuard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace crv {
namespace {

std::string demangle(const char* name) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, released through free. On failure the status is
  // nonzero and the mangled name is returned unchanged.
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(name);
}

}  // namespace

std::string exceptionTypeName(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const objc::ObjcException& native) {
    return native.name();
  } catch (const std::exception& e) {
    return demangle(typeid(e).name());
  } catch (...) {
    // The exception may be a native one that was not wrapped as ObjcException, so the runtime is
    // asked for its name before falling back to the C++ type of the current exception.
    std::string name, reason;
    if (objc::currentObjcException(name, reason)) return name;
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? demangle(type->name()) : "unknown exception";
  }
}

std::string exceptionMessage(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const objc::ObjcException& native) {
    return native.reason();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    std::string name, reason;
    if (objc::currentObjcException(name, reason)) return reason;
    return {};
  }
}

bool reportUnhandledException(const std::exception_ptr& error) noexcept {
  try {
    // With an application, its answer is returned unchanged and nothing is logged here.
    if (Application* app = Application::current()) return app->raiseUnhandledException(error);
    systemDebugLog("Unhandled exception " + exceptionTypeName(error) + ": " + exceptionMessage(error));
  } catch (...) {
    // The report itself failed; nothing further can be done from here.
    systemDebugLog("Unhandled exception while reporting an unhandled exception");
  }
  // Reached only without an application or after the report failed; the error counts as unhandled.
  return false;
}

bool runGuarded(const std::function<void()>& body) noexcept {
  std::exception_ptr error;
  try {
    objc::guarded([&] { body(); });
    return true;
  } catch (...) {
    // The exception is captured here and reported after the handler has exited.
    error = std::current_exception();
  }
  reportUnhandledException(error);
  return false;
}

}  // namespace crv
