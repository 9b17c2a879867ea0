#pragma once
// NSString: text in and out (UTF-8).

#include "Object.h"
#include "objc/Ref.h"

#include <string>
#include <string_view>

namespace ns {

class String : public Object {
 public:
  using Object::Object;
  // An autoreleased string holding `text`.
  static String make(std::string_view text);
  // The text up to its first zero byte, read as UTF-8 (autoreleased).
  static String withUTF8String(const char* text) {
    return String(sendToClass<"NSString", id, "stringWithUTF8String:">(text));
  }
  // The text of a file (autoreleased); nil when it cannot be read.
  static String withContentsOfFile(std::string_view path) {
    return String(sendToClass<"NSString", id, "stringWithContentsOfFile:">(make(path).get()));
  }

  std::string text() const;
  NSUInteger length() const { return send<NSUInteger, "length">(); }
  // The UTF-16 unit at `index` (below length()).
  unsigned short characterAt(NSUInteger index) const { return send<unsigned short, "characterAtIndex:">(index); }
  bool isAbsolutePath() const { return send<BOOL, "isAbsolutePath">() != NO; }
  // An immutable copy, owned by the caller.
  objc::Ref copy() const { return objc::Ref::adopt(send<id, "copy">()); }
  // The text read as a strings file ("key" = "value";): a dictionary,
  // autoreleased.
  id propertyListFromStringsFileFormat() const { return send<id, "propertyListFromStringsFileFormat">(); }
};

}  // namespace ns
