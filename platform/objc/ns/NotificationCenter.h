#pragma once
// NSNotificationCenter and NSNotification.

#include "Object.h"
#include "String.h"
#include "objc/Ref.h"

#include <string>
#include <utility>
#include <string_view>

namespace ns {

class Notification : public Object {
 public:
  using Object::Object;
  // A new notification (autoreleased).
  static Notification make(std::string_view name, id object) {
    return Notification(sendToClass<"NSNotification", id, "notificationWithName:object:">(String::make(name).get(), object));
  }
  std::string name() const { return String(send<id, "name">()).text(); }
  id object() const { return send<id, "object">(); }
  id userInfo() const { return send<id, "userInfo">(); }
};

class NotificationCenter : public Object {
 public:
  using Object::Object;
  static NotificationCenter defaultCenter() {
    return NotificationCenter(sendToClass<"NSNotificationCenter", id, "defaultCenter">());
  }

  // `observer` receives `action` (one argument, the notification) for each
  // notification named `name` (every one when empty) from `object` (any when nil).
  void addObserver(id observer, SEL action, std::string_view name, id object) const {
    send<void, "addObserver:selector:name:object:">(observer, action, name.empty() ? id{nil} : String::make(name).get(),
                                                    object);
  }
  // The same for a name given as the native string (an exported constant).
  void addObserver(id observer, SEL action, id name, id object) const {
    send<void, "addObserver:selector:name:object:">(observer, action, name, object);
  }
  void removeObserver(id observer) const { send<void, "removeObserver:">(observer); }
  // Only its registration for `name` from `object`.
  void removeObserver(id observer, std::string_view name, id object) const {
    send<void, "removeObserver:name:object:">(observer, name.empty() ? id{nil} : String::make(name).get(), object);
  }
  void post(std::string_view name, id object) const {
    send<void, "postNotificationName:object:">(String::make(name).get(), object);
  }
  void post(Notification notification) const { send<void, "postNotification:">(notification.get()); }
  // Posts from the main thread's run loop, whichever thread asks (a thread
  // that GNUstep did not start must be registered with it first).
  void postOnMainThread(Notification notification) const {
    performOnMainThread(objc::selector<"postNotification:">(), notification.get(), false);
  }
};

// Owns an observer object and its registrations with the default centre:
// the observer leaves the centre before it is released, so that nothing
// posted later (windows closing at exit, say) reaches a freed object.
class CenterObserver {
 public:
  CenterObserver() = default;
  // Takes over the observer (made with alloc/init).
  explicit CenterObserver(objc::Ref observer) : observer_(std::move(observer)) {}
  CenterObserver(CenterObserver&& other) noexcept = default;
  CenterObserver& operator=(CenterObserver&& other) noexcept {
    if (this != &other) {
      reset();
      observer_ = std::move(other.observer_);
    }
    return *this;
  }
  ~CenterObserver() { reset(); }

  id get() const noexcept { return observer_.get(); }
  explicit operator bool() const noexcept { return static_cast<bool>(observer_); }

  // The observer receives `action` for each notification named `name` from
  // `object` (any when nil).
  void observe(SEL action, std::string_view name, id object = nil) const {
    objc::AutoreleasePool pool;
    NotificationCenter::defaultCenter().addObserver(observer_.get(), action, name, object);
  }
  void stopObserving(std::string_view name, id object) const {
    objc::AutoreleasePool pool;
    NotificationCenter::defaultCenter().removeObserver(observer_.get(), name, object);
  }
  void reset() {
    if (!observer_) return;
    objc::AutoreleasePool pool;
    NotificationCenter::defaultCenter().removeObserver(observer_.get());
    observer_.reset();
  }

 private:
  objc::Ref observer_;
};

}  // namespace ns
