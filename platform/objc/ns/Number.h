#pragma once
// NSNumber and NSValue: numbers and structures boxed as objects.

#include "Object.h"
#include "String.h"

#include <string>

namespace ns {

class Number : public Object {
 public:
  using Object::Object;
  static Number withDouble(double value) { return Number(sendToClass<"NSNumber", id, "numberWithDouble:">(value)); }
  static Number withBool(bool value) {
    return Number(sendToClass<"NSNumber", id, "numberWithBool:">(objc::toBOOL(value)));
  }
  static Number withInteger(NSInteger value) {
    return Number(sendToClass<"NSNumber", id, "numberWithInteger:">(value));
  }
  static Number withUnsignedInteger(NSUInteger value) {
    return Number(sendToClass<"NSNumber", id, "numberWithUnsignedInteger:">(value));
  }
  // Numbers of each C kind, which keep their kind (objCType) when read back.
  static Number withChar(char value) { return Number(sendToClass<"NSNumber", id, "numberWithChar:">(value)); }
  static Number withShort(short value) { return Number(sendToClass<"NSNumber", id, "numberWithShort:">(value)); }
  static Number withInt(int value) { return Number(sendToClass<"NSNumber", id, "numberWithInt:">(value)); }
  static Number withUnsignedInt(unsigned int value) {
    return Number(sendToClass<"NSNumber", id, "numberWithUnsignedInt:">(value));
  }
  static Number withLongLong(long long value) {
    return Number(sendToClass<"NSNumber", id, "numberWithLongLong:">(value));
  }
  static Number withUnsignedLongLong(unsigned long long value) {
    return Number(sendToClass<"NSNumber", id, "numberWithUnsignedLongLong:">(value));
  }
  static Number withFloat(float value) { return Number(sendToClass<"NSNumber", id, "numberWithFloat:">(value)); }

  double doubleValue() const { return send<double, "doubleValue">(); }
  bool boolValue() const { return send<BOOL, "boolValue">() != NO; }
  NSInteger integerValue() const { return send<NSInteger, "integerValue">(); }
  NSUInteger unsignedIntegerValue() const { return send<NSUInteger, "unsignedIntegerValue">(); }
  // The type letter of the boxed value ("i", "q", "d" ...), which says which
  // of the readers below answers it without loss.
  const char* objCType() const { return send<const char*, "objCType">(); }
  // Booleans are numbers of a class of their own: __NSCFBoolean on one
  // system, NSBoolNumber (type "C") on this one. Their objCType alone does
  // not tell them from a char.
  bool isBoolean() const {
    const std::string name = objc::classNameOf(get());
    return name == "__NSCFBoolean" || name == "NSBoolNumber";
  }
  signed char charValue() const { return send<signed char, "charValue">(); }
  short shortValue() const { return send<short, "shortValue">(); }
  int intValue() const { return send<int, "intValue">(); }
  long longValue() const { return send<long, "longValue">(); }
  long long longLongValue() const { return send<long long, "longLongValue">(); }
  unsigned short unsignedShortValue() const { return send<unsigned short, "unsignedShortValue">(); }
  unsigned int unsignedIntValue() const { return send<unsigned int, "unsignedIntValue">(); }
  unsigned long unsignedLongValue() const { return send<unsigned long, "unsignedLongValue">(); }
  unsigned long long unsignedLongLongValue() const { return send<unsigned long long, "unsignedLongLongValue">(); }
  float floatValue() const { return send<float, "floatValue">(); }
};

// NSByteCountFormatterCountStyle.
enum ByteCountFormatterCountStyle : NSInteger {
  ByteCountFormatterCountStyleFile = 0,
  ByteCountFormatterCountStyleMemory = 1,
  ByteCountFormatterCountStyleDecimal = 2,
  ByteCountFormatterCountStyleBinary = 3,
};

class ByteCountFormatter : public Object {
 public:
  using Object::Object;
  // A count of bytes as the user reads it ("16 GB").
  static std::string text(long long bytes, ByteCountFormatterCountStyle style) {
    return String(sendToClass<"NSByteCountFormatter", id, "stringFromByteCount:countStyle:">(bytes, NSInteger{style}))
        .text();
  }
};

class Value : public Object {
 public:
  using Object::Object;
  static Value withRect(const base::DoubleRect& rect) {
    return Value(sendToClass<"NSValue", id, "valueWithRect:">(objc::toNative(rect)));
  }
  static Value withSize(const base::DoubleSize& size) {
    return Value(sendToClass<"NSValue", id, "valueWithSize:">(objc::toNative(size)));
  }
  // A box for a pointer the receiver passes on as it is (autoreleased).
  static Value withPointer(void* pointer) { return Value(sendToClass<"NSValue", id, "valueWithPointer:">(pointer)); }
  void* pointerValue() const { return send<void*, "pointerValue">(); }
  base::DoubleRect rectValue() const { return objc::fromNative(send<objc::NSRect, "rectValue">()); }
  base::DoubleSize sizeValue() const { return objc::fromNative(send<objc::NSSize, "sizeValue">()); }
  base::DoublePoint pointValue() const { return objc::fromNative(send<objc::NSPoint, "pointValue">()); }
};

}  // namespace ns
