#include "MainThreadCall.h"

#include "TopLevelGuard.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Number.h"
#include "objc/ns/Thread.h"

#include <memory>
#include <thread>

namespace crv {
namespace {

using Call = std::function<void()>;

// The receiver's method on the main thread: takes the call back from the
// pointer it travelled in, runs it and frees it.
void runHandedCall(id, SEL, id boxed) {
  std::unique_ptr<Call> call(static_cast<Call*>(ns::Value(boxed).pointerValue()));
  if (call && *call) runGuarded(*call);
}

// Never destroyed: threads of ours (a child-process watcher whose program
// ends as the user quits) still hand calls over while the static destructors
// run at exit, and a released receiver would be messaged after it was freed.
id receiver() {
  static const objc::Ref* const instance = [] {
    Class cls = objc::ClassBuilder("CRVMainThreadCall", "NSObject")
                    .method("runHandedCall:", &runHandedCall)
                    .build();
    return new objc::Ref(objc::Ref::adopt(objc::allocInit(cls)));
  }();
  return instance->get();
}

}  // namespace

void callOnMainThread(std::function<void()> call) {
  ns::Thread::registerCurrent();
  static const id target = receiver();
  objc::AutoreleasePool pool;
  auto owned = std::make_unique<Call>(std::move(call));
  const ns::Value boxed = ns::Value::withPointer(owned.get());
  ns::Object(target).performOnMainThread(objc::sel("runHandedCall:"), boxed.get(), false);
  owned.release();  // the main thread frees it after the call
}

}  // namespace crv
