#pragma once
// NSData: bytes in and out.

#include "Object.h"

#include <string>
#include <string_view>

namespace ns {

class Data : public Object {
 public:
  using Object::Object;
  // An autoreleased copy of `bytes`.
  static Data withBytes(std::string_view bytes) {
    return Data(sendToClass<"NSData", id, "dataWithBytes:length:">(static_cast<const void*>(bytes.data()),
                                                                     NSUInteger{bytes.size()}));
  }

  const void* bytes() const { return send<const void*, "bytes">(); }
  NSUInteger length() const { return send<NSUInteger, "length">(); }
  // A copy of the bytes.
  std::string text() const { return std::string(static_cast<const char*>(bytes()), length()); }
};

}  // namespace ns
