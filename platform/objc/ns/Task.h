/*
 * Starts a program through NSTask and reads back its process number, whether it still runs, and
 * why and with what status it ended; waitUntilExit blocks until the end, so the termination values
 * are read after it.
 */
#pragma once
// NSTask: a program GNUstep starts and collects.

#include "Collections.h"
#include "Object.h"
#include "String.h"

#include <string>
#include <string_view>
#include <vector>

namespace ns {

class Task : public Object {
 public:
  using Object::Object;
  // NSTaskTerminationReason.
  static constexpr NSInteger kExited = 1;
  static constexpr NSInteger kUncaughtSignal = 2;

  // The path and each argument are turned into NSString values, and the arguments are gathered
  // into an NSArray before launching.
  static Task launched(std::string_view path, const std::vector<std::string>& arguments) {
    return Task(sendToClass<"NSTask", id, "launchedTaskWithLaunchPath:arguments:">(
        String::make(path).get(), Array::withStrings(arguments).get()));
  }
  int processIdentifier() const { return send<int, "processIdentifier">(); }
  bool isRunning() const { return send<BOOL, "isRunning">() != NO; }
  // Compare the result with kExited or kUncaughtSignal.
  NSInteger terminationReason() const { return send<NSInteger, "terminationReason">(); }
  int terminationStatus() const { return send<int, "terminationStatus">(); }
  // Waits until the process has ended.
  void waitUntilExit() const { send<void, "waitUntilExit">(); }
};

}  // namespace ns
