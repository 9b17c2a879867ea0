#pragma once
// NSAppleScript and NSAppleEventDescriptor: scripts and the values they
// answer (macos/MissingScripting.h gives GNUstep's empty classes their
// methods).

#include "Object.h"
#include "String.h"
#include "objc/Ref.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ns {

class AppleEventDescriptor : public Object {
 public:
  using Object::Object;
  // New descriptors (autoreleased): an empty list, text, a number, a truth value.
  static AppleEventDescriptor listDescriptor() {
    return AppleEventDescriptor(sendToClass<"NSAppleEventDescriptor", id, "listDescriptor">());
  }
  static AppleEventDescriptor withString(std::string_view text) {
    return AppleEventDescriptor(
        sendToClass<"NSAppleEventDescriptor", id, "descriptorWithString:">(String::make(text).get()));
  }
  static AppleEventDescriptor withInt32(std::int32_t value) {
    return AppleEventDescriptor(sendToClass<"NSAppleEventDescriptor", id, "descriptorWithInt32:">(value));
  }
  static AppleEventDescriptor withBoolean(bool value) {
    return AppleEventDescriptor(
        sendToClass<"NSAppleEventDescriptor", id, "descriptorWithBoolean:">(objc::toBOOL(value)));
  }
  // Puts `item` into a list descriptor at a one-based index (0: at the end).
  void insertDescriptor(AppleEventDescriptor item, NSInteger index) const {
    send<void, "insertDescriptor:atIndex:">(item.get(), index);
  }
  // The item at a one-based index of a list descriptor (nil when none).
  AppleEventDescriptor descriptorAtIndex(NSInteger index) const {
    return AppleEventDescriptor(send<id, "descriptorAtIndex:">(index));
  }
  NSInteger numberOfItems() const { return send<NSInteger, "numberOfItems">(); }
  // The four-character type code, packed big-end first.
  std::uint32_t descriptorType() const { return send<std::uint32_t, "descriptorType">(); }
  // The value coerced to text (nil when it has no text form).
  id stringValue() const { return send<id, "stringValue">(); }
  bool booleanValue() const { return send<BOOL, "booleanValue">() != NO; }
  std::int32_t int32Value() const { return send<std::int32_t, "int32Value">(); }
};

class AppleScript : public Object {
 public:
  using Object::Object;
  // A script of that source text, owned by the caller.
  static objc::Ref make(std::string_view source) {
    id allocated = sendToClass<"NSAppleScript", id, "alloc">();
    return objc::Ref::adopt(
        objc::send<id>(allocated, objc::selector<"initWithSource:">(), String::make(source).get()));
  }
  std::string source() const { return String(send<id, "source">()).text(); }
  // Runs the script: its result, or nil with `errorInfo` set to a dictionary
  // that says why.
  AppleEventDescriptor executeAndReturnError(id* errorInfo) const {
    return AppleEventDescriptor(send<id, "executeAndReturnError:">(errorInfo));
  }
};

}  // namespace ns
