#pragma once
// Typed views of native objects. Each class here is a thin, copyable view
// over an `id` (it neither retains nor releases; keep an objc::Ref where the
// object must stay alive) whose member functions send one message each with
// the selector and the native types fixed in one place. A view of nil
// answers zeros, as a message to nil does.
//
// Geometry crosses as the program's own family (base/Geometry.h); native
// frames and view rectangles keep their bottom-left coordinates.

#include "objc/Encoding.h"
#include "objc/NativeGeometry.h"
#include "objc/Runtime.h"

#include <string>

namespace ns {

using objc::BOOL;
using objc::NSInteger;
using objc::NSUInteger;

class Object {
 public:
  constexpr Object() noexcept = default;
  constexpr explicit Object(id object) noexcept : object_(object) {}

  id get() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nil; }
  friend bool operator==(const Object& a, const Object& b) noexcept { return a.object_ == b.object_; }

  bool isKindOf(const char* className) const { return objc::isKindOf(object_, className); }
  bool respondsTo(const char* selector) const { return objc::respondsTo(object_, selector); }
  std::string className() const { return objc::classNameOf(object_); }
  // The class the object answers to -class, which the object may choose
  // itself; className is the runtime's record of it.
  Class answeredClass() const { return send<Class, "class">(); }
  // Whether `other` is equal to the object by the object's own rule.
  bool isEqual(id other) const { return send<BOOL, "isEqual:">(other) != NO; }
  // The object's description text.
  std::string description() const;
  // The longer description meant for debugging; answered only by objects
  // that have one: check respondsTo first.
  std::string debugDescription() const;
  NSUInteger retainCount() const { return send<NSUInteger, "retainCount">(); }
  // The answer to a selector chosen at run time that takes no argument.
  id perform(SEL selector) const { return send<id, "performSelector:">(selector); }
  // Sends `selector` with `argument` from the main thread's run loop; waits
  // for it to run there when `wait` is set.
  void performOnMainThread(SEL selector, id argument, bool wait) const {
    send<void, "performSelectorOnMainThread:withObject:waitUntilDone:">(selector, argument, objc::toBOOL(wait));
  }

 protected:
  // One message to the object, with the selector looked up once.
  template <typename R, objc::FixedName Selector, typename... Args>
  R send(Args... args) const {
    objc::verifyMessage<R, Args...>(object_, objc::selector<Selector>());
    return objc::send<R>(object_, objc::selector<Selector>(), args...);
  }
  // One message to the class `Class`.
  template <objc::FixedName ClassName, typename R, objc::FixedName Selector, typename... Args>
  static R sendToClass(Args... args) {
    objc::verifyMessage<R, Args...>(objc::classObject<ClassName>(), objc::selector<Selector>());
    return objc::send<R>(objc::classObject<ClassName>(), objc::selector<Selector>(), args...);
  }

 private:
  id object_ = nil;
};

}  // namespace ns
