#pragma once
// The services' timers on the class library's main loop (crv::Timer), and
// the main loop's clock, so that a test's driven clock steps them.

#include "LoopTimer.h"

#include <exception>
#include <string>

namespace services {

TimerFactory mainLoopTimers();
// Microseconds on the scheduler's clock: the driven clock in tests.
double mainLoopMicroseconds();
// A failure that no caller can take: the application's unhandled-failure path.
void reportUnhandled(std::exception_ptr failure);
void systemLog(const std::string& line);

}  // namespace services
