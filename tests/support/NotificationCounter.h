#pragma once
// Counts the native notifications of one name (from one object, or from any
// when it is nil) posted on the default centre while it lives, and keeps the
// object of the last one. It stops observing when it goes.

#include "objc/Ref.h"

namespace skelby::test {

class NotificationCounter {
 public:
  explicit NotificationCounter(const char* name, id object = nil);
  NotificationCounter(const NotificationCounter&) = delete;
  NotificationCounter& operator=(const NotificationCounter&) = delete;
  ~NotificationCounter();

  int count() const { return count_; }
  id lastObject() const { return lastObject_; }
  void reset() { count_ = 0; }

 private:
  static void received(id self, SEL, id notification);

  objc::Ref observer_;
  int count_ = 0;
  id lastObject_ = nil;
};

}  // namespace skelby::test
