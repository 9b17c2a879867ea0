#pragma once
// NSRunLoop and NSTimer: the loop's modes, timers and deferred messages.

#include "Collections.h"
#include "Object.h"
#include "String.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ns {

// The loop modes the program's own timers and watchers run in: the main
// loop's, an alert's and a tracking menu's.
inline constexpr const char* kDefaultRunLoopMode = "NSDefaultRunLoopMode";
inline constexpr const char* kModalPanelRunLoopMode = "NSModalPanelRunLoopMode";
inline constexpr const char* kEventTrackingRunLoopMode = "NSEventTrackingRunLoopMode";
// A constant, never destroyed: objects that end at exit still arm and
// disarm timers and end descriptor watches after every static made later
// than they are is gone.
inline const std::array<const char*, 3>& commonLoopModes() {
  static constexpr std::array<const char*, 3> modes{kDefaultRunLoopMode, kModalPanelRunLoopMode,
                                                    kEventTrackingRunLoopMode};
  return modes;
}

class Timer : public Object {
 public:
  using Object::Object;
  // A timer not yet in any loop (autoreleased), which sends `action` with
  // itself to `target` after `seconds`, and again every `seconds` when it repeats.
  static Timer make(double seconds, id target, SEL action, bool repeats) {
    return Timer(sendToClass<"NSTimer", id, "timerWithTimeInterval:target:selector:userInfo:repeats:">(
        seconds, target, action, id{nil}, objc::toBOOL(repeats)));
  }
  void invalidate() const { send<void, "invalidate">(); }
  bool isValid() const { return send<BOOL, "isValid">() != NO; }
  // Seconds between firings of a repeating timer.
  double timeInterval() const { return send<double, "timeInterval">(); }
};

// GNUstep's run-loop event types for a file descriptor (RunLoopEventType,
// an unsigned int there).
enum DescriptorEvent : unsigned int {
  DescriptorReadable = 0,
  DescriptorWritable = 1,
};

class RunLoop : public Object {
 public:
  using Object::Object;
  static RunLoop current() { return RunLoop(sendToClass<"NSRunLoop", id, "currentRunLoop">()); }

  // The mode the loop runs in now; empty outside a run of the loop.
  std::string currentMode() const { return String(send<id, "currentMode">()).text(); }
  // Runs the loop once in `mode`, waiting for input until `before` (an
  // NSDate) at most; false when the mode has no input or timer.
  bool runMode(const char* mode, id before) const {
    return send<BOOL, "runMode:beforeDate:">(String::make(mode).get(), before) != NO;
  }
  void addTimer(Timer timer, const char* mode) const {
    send<void, "addTimer:forMode:">(timer.get(), String::make(mode).get());
  }
  // In every common mode.
  void addTimer(Timer timer) const {
    for (const char* mode : commonLoopModes()) addTimer(timer, mode);
  }
  // The date (an NSDate) until which the loop would wait in `mode`: the next
  // timer's, after firing those already due; nil when the mode has nothing
  // to wait for.
  id limitDate(const char* mode) const { return send<id, "limitDateForMode:">(String::make(mode).get()); }

  // GNUstep's watch of a file descriptor: while the loop runs in `mode` and
  // the descriptor is ready, `watcher` receives
  // receivedEvent:type:extra:forMode: with the descriptor as its data.
  void addDescriptorWatch(int descriptor, DescriptorEvent event, id watcher, const char* mode) const {
    send<void, "addEvent:type:watcher:forMode:">(dataOf(descriptor), static_cast<unsigned int>(event), watcher,
                                                 String::make(mode).get());
  }
  // Ends every watch of the descriptor for `event` in `mode`.
  void removeDescriptorWatch(int descriptor, DescriptorEvent event, const char* mode) const {
    send<void, "removeEvent:type:forMode:all:">(dataOf(descriptor), static_cast<unsigned int>(event),
                                                String::make(mode).get(), YES);
  }

 private:
  static void* dataOf(int descriptor) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor)); }
};

// Sends `action` (one argument, nil) to `target` from the current loop after
// `seconds`, in every common mode; the loop keeps the target until then.
inline void performLater(id target, SEL action, double seconds) {
  std::vector<id> modes;
  for (const char* mode : commonLoopModes()) modes.push_back(String::make(mode).get());
  objc::send<void, SEL, id, double, id>(target, objc::selector<"performSelector:withObject:afterDelay:inModes:">(),
                                        action, nil, seconds, Array::withObjects(modes).get());
}

}  // namespace ns
