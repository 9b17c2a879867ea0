#pragma once
// NSNotificationCenter and NSNotification.

#include "Object.h"
#include "String.h"

#include <string>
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
  void removeObserver(id observer) const { send<void, "removeObserver:">(observer); }
  void post(std::string_view name, id object) const {
    send<void, "postNotificationName:object:">(String::make(name).get(), object);
  }
  void post(Notification notification) const { send<void, "postNotification:">(notification.get()); }
  // Posts from the main thread's run loop, whichever thread asks (a thread
  // that GNUstep did not start must be registered with it first).
  void postOnMainThread(Notification notification) const {
    send<void, "performSelectorOnMainThread:withObject:waitUntilDone:">(objc::selector<"postNotification:">(),
                                                                       notification.get(), NO);
  }
};

}  // namespace ns
