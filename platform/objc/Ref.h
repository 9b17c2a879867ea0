#pragma once
// Ref owns exactly one retain of a native object and gives it back when it goes.

#include "Runtime.h"

#include <utility>

namespace objc {

class Ref {
 public:
  Ref() noexcept = default;
  // Takes a new retain on `object`.
  static Ref retain(id object) { return Ref{object == nil ? nil : send(object, "retain")}; }
  // Takes over a retain the caller already owns (alloc/init, copy, new).
  static Ref adopt(id object) noexcept { return Ref{object}; }

  Ref(const Ref& other) : object_{other.object_ == nil ? nil : send(other.object_, "retain")} {}
  Ref(Ref&& other) noexcept : object_{std::exchange(other.object_, nil)} {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { reset(); }

  id get() const noexcept { return object_; }
  Handle handle() const noexcept { return handleOf(object_); }
  explicit operator bool() const noexcept { return object_ != nil; }

  // Gives up ownership without releasing: the caller now owns the retain.
  [[nodiscard]] id release() noexcept { return std::exchange(object_, nil); }
  // Hands the retain to the innermost autorelease pool and answers the
  // object, which stays alive until that pool drains.
  id autorelease() {
    id object = release();
    return object == nil ? nil : send(object, "autorelease");
  }
  void reset() noexcept {
    if (id old = std::exchange(object_, nil); old != nil) send<void>(old, "release");
  }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.object_ == b.object_; }

 private:
  explicit Ref(id object) noexcept : object_{object} {}
  id object_ = nil;
};

// An autorelease pool for the current scope; drains on exit.
class AutoreleasePool {
 public:
  AutoreleasePool() : pool_{allocInit("NSAutoreleasePool")} {}
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;
  ~AutoreleasePool() { send<void>(pool_, "drain"); }

 private:
  id pool_;
};

}  // namespace objc
