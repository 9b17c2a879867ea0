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
  // An empty array (autoreleased).
  static Array empty() { return Array(sendToClass<"NSArray", id, "array">()); }
  // An autoreleased array of `objects`, in order.
  static Array withObjects(const std::vector<id>& objects);
  // An autoreleased array of strings holding `texts`, in order.
  static Array withStrings(const std::vector<std::string>& texts);
  // The property-list array in the file at `url` (autoreleased); nil when
  // it cannot be read as one.
  static Array withContentsOfURL(id url) { return Array(sendToClass<"NSArray", id, "arrayWithContentsOfURL:">(url)); }

  NSUInteger count() const { return send<NSUInteger, "count">(); }
  id objectAt(NSUInteger index) const { return send<id, "objectAtIndex:">(index); }
  bool containsObject(id object) const { return send<BOOL, "containsObject:">(object) != NO; }
  // The index of that very object; NSNotFound (above every index) when absent.
  NSUInteger indexOfObjectIdenticalTo(id object) const { return send<NSUInteger, "indexOfObjectIdenticalTo:">(object); }
  // The index of the first element equal to `object`; NSNotFound when none is.
  NSUInteger indexOfObject(id object) const { return send<NSUInteger, "indexOfObject:">(object); }
  // An unchanging copy, owned by the caller: it stays as it is while the
  // original changes.
  objc::Ref copy() const { return objc::Ref::adopt(send<id, "copy">()); }
  // A mutable copy with the same elements, owned by the caller.
  objc::Ref mutableCopy() const { return objc::Ref::adopt(send<id, "mutableCopy">()); }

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
  static MutableArray withContentsOfURL(id url) {
    return MutableArray(sendToClass<"NSMutableArray", id, "arrayWithContentsOfURL:">(url));
  }
  void add(id object) const { send<void, "addObject:">(object); }
  void removeAll() const { send<void, "removeAllObjects">(); }
  void removeObjectAt(NSUInteger index) const { send<void, "removeObjectAtIndex:">(index); }
  void replaceObjectAt(NSUInteger index, id object) const {
    send<void, "replaceObjectAtIndex:withObject:">(index, object);
  }
};

class Dictionary : public Object {
 public:
  using Object::Object;
  // An empty dictionary (autoreleased).
  static Dictionary empty() { return Dictionary(sendToClass<"NSDictionary", id, "dictionary">()); }
  // A dictionary of the one entry `key`: `object` (autoreleased).
  static Dictionary withObject(id object, id key) {
    return Dictionary(sendToClass<"NSDictionary", id, "dictionaryWithObject:forKey:">(object, key));
  }

  NSUInteger count() const { return send<NSUInteger, "count">(); }
  id objectForKey(id key) const { return send<id, "objectForKey:">(key); }
  id objectForKey(std::string_view key) const { return objectForKey(String::make(key).get()); }
  // Key-value coding's reading of `key`: the entry, except for keys that
  // start with "@", which name the dictionary's own properties.
  id valueForKey(id key) const { return send<id, "valueForKey:">(key); }
  Array allKeys() const { return Array(send<id, "allKeys">()); }
  // An unchanging copy, owned by the caller.
  objc::Ref copy() const { return objc::Ref::adopt(send<id, "copy">()); }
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
  void removeObject(id key) const { send<void, "removeObjectForKey:">(key); }
  void removeObject(std::string_view key) const { removeObject(String::make(key).get()); }
  void removeAll() const { send<void, "removeAllObjects">(); }
  // Sets every entry of `other` in this one, replacing those of the same key.
  void addEntriesFrom(const Dictionary& other) const { send<void, "addEntriesFromDictionary:">(other.get()); }
  // The property-list dictionary in the file at `url`, owned by the caller;
  // empty when it cannot be read as one.
  static objc::Ref fromURL(id url) {
    id allocated = sendToClass<"NSMutableDictionary", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithContentsOfURL:">(), url));
  }
};

// NSNull: the object that stands for nothing inside a collection.
class Null : public Object {
 public:
  using Object::Object;
  static Null shared() { return Null(sendToClass<"NSNull", id, "null">()); }
};

}  // namespace ns
