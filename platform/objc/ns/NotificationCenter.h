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
};

}  // namespace ns
