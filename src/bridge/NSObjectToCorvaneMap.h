#pragma once
// Finds the program object that registered for a native object handle, from
// inside native callbacks that only receive handles. Holds weak references,
// so the map never keeps a window or control alive. Every bridge keeps its own
// map for the life of the process; main thread only.

#include "bridge/Diagnostics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bridge {

template <typename Object>
class NSObjectToCorvaneMap {
 public:
  using Handle = std::uint64_t;
  using WeakRef = std::weak_ptr<Object>;

  // Appends an entry (named so because "register" is a reserved word); an
  // entry for the same handle or object may already exist. Handle 0 is never
  // registered.
  void registerObject(Handle id, WeakRef ref) {
    if (id == 0) {
      logDiagnostic("NSObjectToCorvaneMap.register failed to register delegate for object as it's ID is nil");
      return;
    }
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(ref)}));
  }

  // Removes the most recent entry of this handle.
  void unregister(Handle id) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if ((*it)->id != id) continue;
      if (*it == lastItem_) lastItem_.reset();
      entries_.erase(std::next(it).base());
      return;
    }
    logDiagnostic("NSObjectToCorvaneMap.unregister No CorvaneObject was found for NSObject(" +
                  std::to_string(id) + ")");
  }

  // The reference registered for the handle, preferring an entry whose object
  // is alive: a handle value can be reused by a new native object after the
  // one registered first has gone. Answers an empty reference when nothing is
  // registered; the caller still tests the reference's value.
  WeakRef lookup(Handle id) {
    if (lastItem_ && lastItem_->id == id && !lastItem_->ref.expired()) return lastItem_->ref;
    std::shared_ptr<Entry> firstDead;
    for (const auto& entry : entries_) {
      if (entry->id != id) continue;
      if (!entry->ref.expired()) {
        lastItem_ = entry;
        return entry->ref;
      }
      if (!firstDead) firstDead = entry;
    }
    if (!firstDead) return {};
    lastItem_ = firstDead;
    return firstDead->ref;
  }

  // The handle under which the object is registered, 0 when it is not.
  Handle reverseLookup(const Object* object) {
    if (object != nullptr) {
      if (lastItem_ && lastItem_->ref.lock().get() == object) return lastItem_->id;
      for (const auto& entry : entries_) {
        if (entry->ref.lock().get() == object) {
          lastItem_ = entry;
          return entry->id;
        }
      }
    }
    logDiagnostic("NSObjectToCorvaneMap.reverseLookup No NSObject was found for CorvaneObject");
    return 0;
  }

  // Removes every entry of this reference or of its object, and every entry
  // whose object has gone.
  void unregisterViaWeakRef(const WeakRef& ref) {
    auto object = ref.lock();
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& entry) {
      auto value = entry->ref.lock();
      bool remove = !value || sameReference(entry->ref, ref) || (object && value == object);
      if (remove && entry == lastItem_) lastItem_.reset();
      return remove;
    });
  }

  std::size_t size() const { return entries_.size(); }

  // Every entry's reference in the order of registration: a copy, so that a
  // caller may change the map while it walks them.
  std::vector<WeakRef> references() const {
    std::vector<WeakRef> refs;
    refs.reserve(entries_.size());
    for (const auto& entry : entries_) refs.push_back(entry->ref);
    return refs;
  }

 private:
  struct Entry {
    Handle id;
    WeakRef ref;
  };

  static bool sameReference(const WeakRef& a, const WeakRef& b) {
    return !a.owner_before(b) && !b.owner_before(a);
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  std::shared_ptr<Entry> lastItem_;
};

}  // namespace bridge
