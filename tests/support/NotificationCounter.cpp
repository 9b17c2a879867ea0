#include "NotificationCounter.h"

#include "objc/ClassBuilder.h"
#include "objc/Strings.h"

namespace skelby::test {
namespace {

constexpr const char* kCounterIvar = "_counter";

id defaultCenter() { return objc::send(objc::classObject("NSNotificationCenter"), "defaultCenter"); }

}  // namespace

NotificationCounter::NotificationCounter(const char* name, id object) {
  Class cls = objc::ClassBuilder("SKTestNotificationCounter", "NSObject")
                  .method("received:", &NotificationCounter::received)
                  .pointerIvar(kCounterIvar)
                  .build();
  observer_ = objc::Ref::adopt(objc::allocInit(class_getName(cls)));
  objc::setIvarPointer(observer_.get(), kCounterIvar, this);
  objc::send<void, id, SEL, id, id>(defaultCenter(), "addObserver:selector:name:object:", observer_.get(),
                                    objc::sel("received:"), objc::nsString(name), object);
}

NotificationCounter::~NotificationCounter() {
  objc::send<void, id>(defaultCenter(), "removeObserver:", observer_.get());
}

void NotificationCounter::received(id self, SEL, id notification) {
  auto* counter = static_cast<NotificationCounter*>(objc::ivarPointer(self, kCounterIvar));
  ++counter->count_;
  counter->lastObject_ = objc::send(notification, "object");
}

}  // namespace skelby::test
