#pragma once
// Wrappers of native arrays: count, elements as program values or text,
// searches, copies, property-list files, and (for the mutable form) changes
// that a subclass or owner can veto through its cancel handlers. Indexes count
// from 0 and are passed to the native array unchanged.

#include "bridge/NSDictionary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace bridge {

class NSMutableArray;

class NSArray : public OSObject {
 public:
  using OSObject::OSObject;

  std::uint64_t count() const;
  // The element's text; the empty text for an element that is no native
  // string.
  std::string stringAtIndex(long index) const;
  // Null for nil; immutable wrappers for dictionaries and arrays (mutable ones
  // included); otherwise what bridge::CorvaneValue gives, null included.
  virtual NativeValue objectAtIndex(long index) const;
  std::shared_ptr<NSMutableArray> mutableCopy() const;
  // The native not-found value (all bits set) when no element is equal.
  std::uint64_t indexOfObject(objc::Handle object) const;
  // The first element equal to the text, ignoring letter case; -1 for none.
  long indexOfString(std::string_view text) const;

  // Null, with `error` set, when the file cannot be read as an array. Raises
  // crv::NilObjectException without a file.
  static std::shared_ptr<NSArray> createWithFile(const FileItem& file, std::string& error);
};

class NSMutableArray : public NSArray {
 public:
  using NSArray::NSArray;

  // Handlers answering true cancel the change; none counts as false.
  std::function<bool(std::uint64_t index)> cancelRemove;
  std::function<bool(objc::Handle object)> cancelAdd;
  std::function<bool(std::uint64_t index, objc::Handle object)> cancelReplace;

  // Converted with NSMutableDictionary::toCorvaneValue: mutable wrappers for
  // mutable containers, an OSObject for what no rule converts.
  NativeValue objectAtIndex(long index) const override;
  void removeObjectAtIndex(std::uint64_t index);
  void addObject(objc::Handle object);
  void replaceObjectAtIndex(std::uint64_t index, objc::Handle object);
  // An immutable one-level copy.
  std::shared_ptr<NSArray> copy() const;

  static std::shared_ptr<NSMutableArray> createWithCapacity(std::uint64_t capacity);
  static std::shared_ptr<NSMutableArray> createWithFile(const FileItem& file, std::string& error);
};

}  // namespace bridge
