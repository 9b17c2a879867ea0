#pragma once
// NSString: text in and out (UTF-8).

#include "Object.h"

#include <string>
#include <string_view>

namespace ns {

class String : public Object {
 public:
  using Object::Object;
  // An autoreleased string holding `text`.
  static String make(std::string_view text);

  std::string text() const;
  NSUInteger length() const { return send<NSUInteger, "length">(); }
};

}  // namespace ns
