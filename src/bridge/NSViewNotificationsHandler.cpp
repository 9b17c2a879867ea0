#include "bridge/NSViewNotificationsHandler.h"

#include "bridge/NativeForwarding.h"

#include "corvane/Exceptions.h"
#include "corvane/TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "objc/ns/NotificationCenter.h"

namespace {

using Map = bridge::NSObjectToCorvaneMap<NSViewNotificationsHandler>;

// Observed objects -> the controls observing them, from the first control's
// opening on.
bridge::NativeForwarding<NSViewNotificationsHandler> notificationsForwarding;

// Each control's own observer -> that control. The centre hands a
// notification to every observer subscribed for it, once each, so routing by
// the observer that received it reaches every control observing the posting
// object exactly once, however many controls observe it.
Map& observers() {
  static Map byObserver;
  return byObserver;
}

void NSNotificationObserverReceivedMessage(id receiver, SEL, id notification) {
  crv::runGuarded([receiver, notification] {
    if (auto control = observers().lookup(objc::handleOf(receiver)).lock()) {
      control->handleNotification(objc::handleOf(notification));
    }
  });
}

Class observerClass() {
  static Class cls = objc::ClassBuilder("TKViewNotificationClass", "NSObject")
                         .method("receivedMessage:", &NSNotificationObserverReceivedMessage)
                         .build();
  return cls;
}

}  // namespace

NSViewNotificationsHandler::NSViewNotificationsHandler(crv::Window& window) : crv::NonVisualControl(window) {}

NSViewNotificationsHandler::~NSViewNotificationsHandler() { stopObserving(); }

bridge::NSObjectToCorvaneMap<NSViewNotificationsHandler>* NSViewNotificationsHandler::forwardingMap() {
  return notificationsForwarding.map();
}

void NSViewNotificationsHandler::Event_Open() {
  observer_ = objc::Ref::adopt(objc::allocInit(observerClass()));
  observers().registerObject(observer_.handle(), std::static_pointer_cast<NSViewNotificationsHandler>(shared_from_this()));
  notificationsForwarding.installOnce([] {});
}

void NSViewNotificationsHandler::addNotificationForObject(const std::string& name, objc::Handle object) {
  if (!notificationsForwarding.installed()) {
    throw crv::NilObjectException("NSViewNotificationsHandler.addNotificationForObject: no control has opened");
  }
  if (!observer_) throw crv::NilObjectException("NSViewNotificationsHandler.addNotificationForObject: not open");
  notificationsForwarding.map()->registerObject(object, std::static_pointer_cast<NSViewNotificationsHandler>(shared_from_this()));
  ns::NotificationCenter::defaultCenter().addObserver(observer_.get(), objc::sel("receivedMessage:"), objc::nsString(name),
                                                     objc::objectOf(object));
}

void NSViewNotificationsHandler::handleNotification(objc::Handle notification) {
  if (!notificationArrived) return;
  const ns::Notification notice(objc::objectOf(notification));
  notificationArrived(notice.name(), objc::handleOf(notice.object()), notification);
}

// The observer leaves the notification centre before it is released, so that
// no later notification reaches a freed object.
void NSViewNotificationsHandler::stopObserving() {
  if (!observer_) return;
  ns::NotificationCenter::defaultCenter().removeObserver(observer_.get());
  observers().unregister(observer_.handle());
  observer_.reset();
}

void NSViewNotificationsHandler::Event_Close() {
  stopObserving();
  if (!notificationsForwarding.installed()) throw crv::NilObjectException("NSViewNotificationsHandler.Close: no control has opened");
  notificationsForwarding.map()->unregisterViaWeakRef(std::static_pointer_cast<NSViewNotificationsHandler>(shared_from_this()));
}
