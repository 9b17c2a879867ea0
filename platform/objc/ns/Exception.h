#pragma once
// NSException: raising a native exception, for code that stands in for a
// native method whose callers expect one.

#include "Object.h"
#include "String.h"

#include <string_view>

namespace ns {

class Exception : public Object {
 public:
  using Object::Object;
  // Raises an NSException of that name and reason; never returns.
  [[noreturn]] static void raise(std::string_view name, std::string_view reason) {
    const id exception = sendToClass<"NSException", id, "exceptionWithName:reason:userInfo:">(
        String::make(name).get(), String::make(reason).get(), id{nil});
    Exception(exception).send<void, "raise">();
    __builtin_unreachable();
  }
};

}  // namespace ns
