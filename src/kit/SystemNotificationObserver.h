#pragma once
// Subscriptions to notifications of a native notification center. The native
// callback, on whatever thread posts, only queues the notification and asks
// the main loop for a delivery, which hands the queue to the handlers; no
// timer runs while nothing arrives.

#include "objc/Runtime.h"

#include <functional>
#include <string>

namespace Pelkit {

// A handler: the notification's name and its native handle (valid for the
// duration of the call).
using NSNotificationCenterReceivedMessage = std::function<void(const std::string& name, objc::Handle notification)>;

// Subscribes `handler` to the notifications called `name` posted on `center`
// by `object` (0: any sender). The center is asked once per name; later
// subscriptions to the name add a handler only. Main thread.
void NSNotificationCenterAddObserver(objc::Handle center, const std::string& name,
                                     NSNotificationCenterReceivedMessage handler, objc::Handle object = 0);

// The delivery's work: every queued notification to its handlers, in
// arrival order. Main thread; the main loop calls it after an arrival, tests
// may too.
void NSNotificationObserverCheckMessages();

// The one native observer instance (0 before the first subscription).
objc::Handle NSNotificationCenterMyObserver();

}  // namespace Pelkit
