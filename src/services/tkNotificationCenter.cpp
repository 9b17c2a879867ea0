/*
 * Gives the services one process-wide notification bus and forwards listen, stop-listening and
 * send calls to it. The bus is made on first use with hooks for main-loop timers, the system log
 * and reporting unhandled failures.
 */
#include "tkNotificationCenter.h"

#include "MainLoopTimer.h"

#include "corvane/Exceptions.h"

#include <stdexcept>

namespace services::tkNotificationCenter {

NotificationBus& bus() {
  // The last hook rethrows a failure to sort it by type. It answers true for
  // crv::OutOfBoundsException and std::out_of_range, and false for anything else.
  static NotificationBus instance{NotificationBus::Hooks{
      mainLoopTimers(), systemLog, reportUnhandled, [](std::exception_ptr failure) {
        try {
          std::rethrow_exception(failure);
        } catch (const crv::OutOfBoundsException&) {
          return true;
        } catch (const std::out_of_range&) {
          return true;
        } catch (...) {
          return false;
        }
      }}};
  return instance;
}

void listen(const std::shared_ptr<tkNotificationListener>& listener, const std::vector<std::string>& names) {
  bus().listen(listener, names);
}

// Listeners are removed by address, so the caller can pass the same object it registered.
void stopListening(const tkNotificationListener* listener) { bus().stopListening(listener); }

void send(const std::string& name, const Variant& value1, const Variant& value2) {
  bus().send(name, value1, value2);
}

}  // namespace services::tkNotificationCenter
