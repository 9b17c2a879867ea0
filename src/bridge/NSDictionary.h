#pragma once
// Wrappers of native dictionaries: reading keys and values, copies, property
// list files, and (for the mutable form) changes that a subclass or owner can
// veto through its cancel handlers, which run before the native call.

#include "bridge/NativeValue.h"
#include "bridge/OSObject.h"
#include "corvane/Exceptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bridge {

class NSArray;
class NSMutableDictionary;

using FileItem = std::optional<std::filesystem::path>;

// What a failed property-list save hands to the program's own file services,
// which stand above the bridge (Pelkit::saveFailureHandling gives the kit's):
// the readable explanation of a failed write of `file` (without one, the
// system's description of the error), and revealing the written temporary
// file when the replacement fails.
struct SaveFailureHandling {
  std::function<std::string(const crv::IOException& failure, const std::filesystem::path& file)> explain;
  std::function<void(const std::filesystem::path& item)> reveal;
};

class NSDictionary : public OSObject {
 public:
  using OSObject::OSObject;

  std::shared_ptr<NSArray> allKeys() const;
  // The value of the key converted (NSMutableDictionary::toCorvaneValue);
  // null when the key is absent.
  NativeValue value(std::string_view key) const;
  bool hasKey(std::string_view key) const;
  // The value's handle, not retained; 0 when absent.
  objc::Handle objectForKey(std::string_view key) const;
  long count() const;
  // A one-level copy (contained objects shared with this dictionary).
  std::shared_ptr<NSMutableDictionary> mutableCopy() const;

  // Writes the dictionary as a property list (format 100 is XML) with an
  // atomic replacement of the file. False with `error` set on failure (a
  // failed write explained by `failures`); a failed replacement reveals the
  // written temporary file through `failures`. Raises
  // crv::NilObjectException without a file.
  bool writeToFile(const FileItem& file, unsigned long format, std::string& error,
                   const SaveFailureHandling& failures) const;

  // Null, with `error` set, when the file cannot be read as a dictionary.
  // Raises crv::NilObjectException without a file.
  static std::shared_ptr<NSDictionary> createWithFile(const FileItem& file, std::string& error);
};

class NSMutableDictionary : public NSDictionary {
 public:
  using NSDictionary::NSDictionary;

  // Handlers answering true cancel the change; none counts as false.
  std::function<bool(const std::string& key)> cancelRemove;
  std::function<bool(const std::string& key, objc::Handle value)> cancelValueSet;
  std::function<bool(const std::shared_ptr<NSDictionary>& dictionary)> cancelMergeIn;

  void setValue(std::string_view key, objc::Handle value);
  void remove(std::string_view key);
  // cancelRemove is asked with the empty key.
  void removeAll();
  // Entries of `dictionary` replace entries with equal keys. Raises
  // crv::NilObjectException for a null dictionary (after cancelMergeIn).
  void mergeIn(const std::shared_ptr<NSDictionary>& dictionary);
  // An immutable one-level copy.
  std::shared_ptr<NSDictionary> copy() const;
  // A deep copy with every container and leaf new and mutable, made through
  // the XML property-list form; null with `error` set when that fails.
  std::shared_ptr<NSMutableDictionary> clone(std::string& error) const;

  static std::shared_ptr<NSMutableDictionary> createWithCapacity(std::uint64_t capacity);
  // Null when the file cannot be read; no error text.
  static std::shared_ptr<NSMutableDictionary> createWithFile(const FileItem& file);
  using NSDictionary::createWithFile;

  // Any native object for the program: mutable wrappers for mutable
  // containers, immutable ones otherwise, the program value of anything
  // bridge::CorvaneValue converts, and an OSObject around anything else.
  static NativeValue toCorvaneValue(objc::Handle handle);
};

// A new wrapper of an object the caller owns (alloc/init, copy,
// mutableCopy): the wrapper takes its own reference and the caller's is given
// up, so exactly one remains. Null for nil.
template <typename Wrapper>
std::shared_ptr<Wrapper> wrapOwned(id ownedObject) {
  objc::Ref owned = objc::Ref::adopt(ownedObject);
  return owned ? std::make_shared<Wrapper>(owned.handle()) : nullptr;
}

}  // namespace bridge
