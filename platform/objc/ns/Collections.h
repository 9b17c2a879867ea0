#pragma once
// NSArray and NSDictionary with their mutable kinds: counting, reading,
// walking and filling. (The bridge's own NSArray and NSDictionary classes
// are program wrappers; these are views for native code.)

#include "Object.h"
#include "String.h"
#include "objc/Ref.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

class Array : public Object {
 public:
  using Object::Object;
  // An autoreleased array of `objects`, in order.
  static Array withObjects(const std::vector<id>& objects);
  // An autoreleased array of strings holding `texts`, in order.
  static Array withStrings(const std::vector<std::string>& texts);

  NSUInteger count() const { return send<NSUInteger, "count">(); }
  id objectAt(NSUInteger index) const { return send<id, "objectAtIndex:">(index); }
  bool containsObject(id object) const { return send<BOOL, "containsObject:">(object) != NO; }
  // The index of that very object; NSNotFound (above every index) when absent.
  NSUInteger indexOfObjectIdenticalTo(id object) const { return send<NSUInteger, "indexOfObjectIdenticalTo:">(object); }
  // An unchanging copy, owned by the caller: it stays as it is while the
  // original changes.
  objc::Ref copy() const { return objc::Ref::adopt(send<id, "copy">()); }

  // Walks the elements as ids: for (id element : array).
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = id;
    using difference_type = std::ptrdiff_t;
    Iterator(const Array* array, NSUInteger index) : array_(array), index_(index) {}
    id operator*() const { return array_->objectAt(index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    const Array* array_;
    NSUInteger index_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, count()}; }
};

class MutableArray : public Array {
 public:
  using Array::Array;
  static MutableArray make(NSUInteger capacity = 0) {
    return MutableArray(sendToClass<"NSMutableArray", id, "arrayWithCapacity:">(capacity));
  }
  void add(id object) const { send<void, "addObject:">(object); }
  void removeAll() const { send<void, "removeAllObjects">(); }
};

class Dictionary : public Object {
 public:
  using Object::Object;

  NSUInteger count() const { return send<NSUInteger, "count">(); }
  id objectForKey(id key) const { return send<id, "objectForKey:">(key); }
  id objectForKey(std::string_view key) const { return objectForKey(String::make(key).get()); }
  Array allKeys() const { return Array(send<id, "allKeys">()); }
  // A mutable copy with the same entries, owned by the caller.
  objc::Ref mutableCopy() const { return objc::Ref::adopt(send<id, "mutableCopy">()); }
};

class MutableDictionary : public Dictionary {
 public:
  using Dictionary::Dictionary;
  static MutableDictionary make(NSUInteger capacity = 0) {
    return MutableDictionary(sendToClass<"NSMutableDictionary", id, "dictionaryWithCapacity:">(capacity));
  }
  void setObject(id object, id key) const { send<void, "setObject:forKey:">(object, key); }
  void setObject(id object, std::string_view key) const { setObject(object, String::make(key).get()); }
  void removeObject(std::string_view key) const { send<void, "removeObjectForKey:">(String::make(key).get()); }
};

}  // namespace ns
