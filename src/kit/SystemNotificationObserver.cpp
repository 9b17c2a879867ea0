#include "SystemNotificationObserver.h"

#include "NotificationQueue.h"

#include "corvane/MainThreadCall.h"
#include "corvane/SystemLog.h"
#include "corvane/TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/NotificationCenter.h"

#include <atomic>
#include <exception>
#include <vector>

namespace Pelkit {
namespace {

struct ObserverState {
  Class observerClass = Nil;
  objc::Ref observer;  // kept for the life of the process
  NotificationQueue<objc::Ref> received;
  NotificationDispatchTable<NSNotificationCenterReceivedMessage> dispatch;
  // A delivery is asked of the main loop and has not begun yet.
  std::atomic<bool> deliveryAsked{false};
};

ObserverState& state() {
  static auto* instance = new ObserverState;  // outlives every static destructor
  return *instance;
}

void deliverAsked() {
  // Cleared first: a notification that arrives while this delivery runs asks
  // for the next one.
  state().deliveryAsked = false;
  NSNotificationObserverCheckMessages();
}

// receivedMessage: runs on the posting thread: keep a retain, queue it and
// ask the main loop for one delivery, unless one is asked already. Nothing
// runs on the main thread while no notification arrives.
void receivedMessage(id, SEL, id notification) {
  try {
    if (notification == nil) return;
    ObserverState& s = state();
    s.received.push(objc::Ref::retain(notification));
    if (!s.deliveryAsked.exchange(true)) {
      try {
        crv::callOnMainThread(&deliverAsked);
      } catch (...) {
        s.deliveryAsked = false;  // the next arrival asks again
        throw;
      }
    }
  } catch (...) {
    crv::systemDebugLog("Pelkit.NSNotificationObserverReceivedMessage could not queue a notification: " +
                        crv::exceptionMessage(std::current_exception()));
  }
}

void makeObserver(ObserverState& s) {
  objc::ClassBuilder builder("TKNotificationObserver", "NSObject");
  builder.method("receivedMessage:", &receivedMessage);
  s.observerClass = builder.build();
  s.observer = objc::Ref::adopt(objc::allocInit("TKNotificationObserver"));
}

}  // namespace

void NSNotificationCenterAddObserver(objc::Handle center, const std::string& name,
                                     NSNotificationCenterReceivedMessage handler, objc::Handle object) {
  ObserverState& s = state();
  if (s.observerClass == Nil) makeObserver(s);
  // A name is recorded only once the center took the registration: a
  // refused one raises here and is asked for again by the next subscription.
  if (s.dispatch.handlersFor(name) == nullptr) {
    objc::guarded([&] {
      ns::NotificationCenter(objc::objectOf(center))
          .addObserver(s.observer.get(), objc::sel("receivedMessage:"), objc::nsString(name), objc::objectOf(object));
    });
  }
  s.dispatch.add(name, std::move(handler));
}

void NSNotificationObserverCheckMessages() {
  ObserverState& s = state();
  s.received.deliverAll([&](const objc::Ref& notification) {
    objc::AutoreleasePool pool;
    const std::string name = ns::Notification(notification.get()).name();
    const auto* handlers = s.dispatch.handlersFor(name);
    if (handlers == nullptr) {
      crv::systemDebugLog("Pelkit.NSNotificationObserverCheckMessages no handler for the notifcation \"" + name + "\".");
      return;
    }
    // A handler may subscribe again while it runs: call the list as it was.
    const std::vector<NSNotificationCenterReceivedMessage> current = *handlers;
    for (const auto& handler : current) {
      if (handler) handler(name, notification.handle());
    }
  });
}

objc::Handle NSNotificationCenterMyObserver() { return state().observer.handle(); }

}  // namespace Pelkit
