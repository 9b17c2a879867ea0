#pragma once
// NSThread: threads of ours that message GNUstep.
//
// GNUstep runs its locks as no-ops while the process has one thread and
// turns them into real locks when a second thread first appears; a lock
// held at that moment is taken on behalf of the thread that brought the
// change. A thread of ours that registers itself may do so while the main
// thread is inside such a lock, whose unlock on the main thread then fails
// ("failed to unlock mutex"). So the change is made on the main thread
// before such a thread starts.

#include "Object.h"

namespace ns {

class Thread : public Object {
 public:
  using Object::Object;
  // Whether a second thread has appeared, so that GNUstep's locks lock.
  static bool isMultiThreaded() { return sendToClass<"NSThread", BOOL, "isMultiThreaded">() != NO; }
  // On the main thread, before starting a thread that will message GNUstep.
  static void becomeMultiThreaded();
  // On a thread GNUstep did not start, before its first message; a thread
  // already known stays as it is.
  static void registerCurrent();
  static bool isMainThread() { return sendToClass<"NSThread", BOOL, "isMainThread">() != NO; }
};

}  // namespace ns
