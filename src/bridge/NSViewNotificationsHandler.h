#pragma once
// A non-visual control that receives the default notification centre's
// notifications posted by given native objects (a clip view's bounds changes,
// for example) and raises each one as its event notificationArrived. It
// observes through an instance of the run-time class TKViewNotificationClass.

#include "bridge/NSObjectToCorvaneMap.h"

#include "corvane/NonVisualControl.h"
#include "objc/Ref.h"

#include <functional>
#include <string>

class NSViewNotificationsHandler : public crv::NonVisualControl {
 public:
  explicit NSViewNotificationsHandler(crv::Window& window);
  ~NSViewNotificationsHandler() override;

  // Observed object -> the control observing it, shared by every control of
  // this class; null until the first control opens.
  static bridge::NSObjectToCorvaneMap<NSViewNotificationsHandler>* forwardingMap();

  // Raised for each notification: its name, the object that posted it and the
  // notification itself (valid while the event runs).
  std::function<void(const std::string& name, objc::Handle object, objc::Handle notification)> notificationArrived;

  // Subscribes this control to the notifications named `name` that `object`
  // posts. The control must be open; raises crv::NilObjectException before
  // any control of this class has opened.
  void addNotificationForObject(const std::string& name, objc::Handle object);

  // Raises notificationArrived for one notification (the native observer
  // calls it).
  void handleNotification(objc::Handle notification);

  objc::Handle myObserver() const { return observer_.handle(); }

 protected:
  void Event_Open() override;
  void Event_Close() override;

 private:
  void stopObserving();

  objc::Ref observer_;  // one retain, from Open to Close
};
