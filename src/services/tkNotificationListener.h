#pragma once
// The interface of the bus's listeners. Pure: no platform here.

#include "Variant.h"

#include <string>

namespace services {

class tkNotificationListener {
 public:
  virtual ~tkNotificationListener() = default;
  // A message for a name the listener registered; runs from the main loop.
  virtual void notificationReceived(const std::string& name, const Variant& value1,
                                    const Variant& value2) = 0;
};

}  // namespace services
