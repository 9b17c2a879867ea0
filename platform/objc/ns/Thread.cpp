#include "Thread.h"

// GNUstep Base: makes the calling thread known to GNUstep.
extern "C" BOOL GSRegisterCurrentThread(void);

namespace ns {

void Thread::becomeMultiThreaded() {
  if (isMultiThreaded()) return;
  // Detaching a thread makes the change on the calling thread; this one
  // has nothing else to do.
  sendToClass<"NSThread", void, "detachNewThreadSelector:toTarget:withObject:">(
      objc::selector<"class">(), objc::classObject<"NSObject">(), static_cast<id>(nil));
}

void Thread::registerCurrent() { GSRegisterCurrentThread(); }

}  // namespace ns
