/*
 * Registers a runtime class whose received: method finds its NotificationCounter through a pointer
 * instance variable, so the default centre's posts reach the C++ object. The constructor makes one
 * instance, stores `this` in it and adds it as an observer, and the destructor removes it.
 */
#include "NotificationCounter.h"

#include "objc/ClassBuilder.h"
#include "objc/ns/NotificationCenter.h"

namespace skelby::test {
namespace {

constexpr const char* kCounterIvar = "_counter";

}  // namespace

NotificationCounter::NotificationCounter(const char* name, id object) {
  Class cls = objc::ClassBuilder("SKTestNotificationCounter", "NSObject")
                  .method("received:", &NotificationCounter::received)
                  .pointerIvar(kCounterIvar)
                  .build();
  observer_ = objc::Ref::adopt(objc::allocInit(class_getName(cls)));
  objc::setIvarPointer(observer_.get(), kCounterIvar, this);
  ns::NotificationCenter::defaultCenter().addObserver(observer_.get(), objc::sel("received:"), name, object);
}

NotificationCounter::~NotificationCounter() {
  ns::NotificationCenter::defaultCenter().removeObserver(observer_.get());
}

void NotificationCounter::received(id self, SEL, id notification) {
  // The pointer the constructor stored; it is valid only while the counter lives, so the
  // destructor has to stop observing.
  auto* counter = static_cast<NotificationCounter*>(objc::ivarPointer(self, kCounterIvar));
  ++counter->count_;
  counter->lastObject_ = ns::Notification(notification).object();
}

}  // namespace skelby::test
