#pragma once
// The application's notification bus: a message is a name and two values,
// handed out first in, first out from the main loop 1 ms later, never during
// send. Listeners are held weakly. Messages sent before anything has ever
// listened are dropped. Names in use: "app.appearanceChanged",
// "notchWindow.changedScreens", "TKScreenInfo.customPhysicalSizeInmm.changed"
// (no first value, the TKScreenInfo object that holds the new size)
// and "YsUpdateEngineV9.updateAvailable" (a Boolean).

#include "NotificationBus.h"
#include "Variant.h"
#include "tkNotificationListener.h"

#include <memory>
#include <string>
#include <vector>

namespace services::tkNotificationCenter {

void listen(const std::shared_ptr<tkNotificationListener>& listener, const std::vector<std::string>& names);
void stopListening(const tkNotificationListener* listener);
void send(const std::string& name, const Variant& value1 = {}, const Variant& value2 = {});

// The process's bus on the class library's main loop.
NotificationBus& bus();

}  // namespace services::tkNotificationCenter
