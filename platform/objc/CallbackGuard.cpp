/*
 * Writes which callback failed and the exception's text to standard error, or a fixed line when
 * reading that text throws.
 */
#include "CallbackGuard.h"

#include "ExceptionGuard.h"

#include <cstdio>
#include <string>

namespace objc {

void reportCallbackFailure(const char* where) noexcept {
  try {
    const std::string what = objc::currentExceptionText();
    std::fprintf(stderr, "%s failed: %s\n", where, what.c_str());
  } catch (...) {
    std::fprintf(stderr, "%s failed, and what failed could not be read\n", where);
  }
}

}  // namespace objc
