/*
 * Keeps one table of callbacks, keyed by descriptor and run-loop event type, that every watch
 * shares, plus one Objective-C object whose method the run loop calls when a descriptor is ready.
 * That method looks the callback up and runs it guarded. Each watch carries a generation number,
 * so destroying an older watch whose pair a newer one has taken leaves the newer registration and
 * run-loop watch in place.
 */
#include "macos/DescriptorWatch.h"

#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/RunLoop.h"

#include <cstdint>
#include <map>
#include <utility>

namespace macos {
namespace {

struct Registration {
  unsigned long generation;
  std::function<void()> ready;
};

// Key: descriptor and run-loop event type.
std::map<std::pair<int, int>, Registration>& registrations() {
  // Never freed, so the table stays usable by a watch destroyed late in shutdown.
  static auto* const table = new std::map<std::pair<int, int>, Registration>;
  return *table;
}

ns::DescriptorEvent eventType(DescriptorWatch::Readiness readiness) {
  return readiness == DescriptorWatch::Readiness::Readable ? ns::DescriptorReadable : ns::DescriptorWritable;
}

void descriptorReady(id, SEL, void* data, int type, void*, id) {
  // The run loop hands back the descriptor number in the event's data pointer.
  const int descriptor = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
  const auto found = registrations().find({descriptor, type});
  if (found == registrations().end()) return;
  // A copy: the callback may end its own watch.
  const std::function<void()> ready = found->second.ready;
  objc::runGuarded("descriptor watch", ready);
}

id watcher() {
  static objc::Ref shared;
  if (!shared) {
    Class cls = objc::ClassBuilder("CRVDescriptorWatcher", "NSObject")
                    .method("receivedEvent:type:extra:forMode:", &descriptorReady)
                    .build();
    // Made once, on first use: every watch of every descriptor uses this one object as the run
    // loop's target.
    shared = objc::Ref::adopt(objc::allocInit(cls));
  }
  return shared.get();
}

unsigned long nextGeneration() {
  static unsigned long generation = 0;
  return ++generation;
}

}  // namespace

DescriptorWatch::DescriptorWatch(int descriptor, Readiness readiness, std::function<void()> ready)
    : descriptor_(descriptor), readiness_(readiness), generation_(nextGeneration()) {
  const ns::DescriptorEvent type = eventType(readiness);
  // Overwrites any earlier registration for the same pair, taking its place.
  registrations()[{descriptor, static_cast<int>(type)}] = Registration{generation_, std::move(ready)};
  objc::AutoreleasePool pool;
  for (const char* mode : ns::commonLoopModes()) {
    ns::RunLoop::current().addDescriptorWatch(descriptor, type, watcher(), mode);
  }
}

DescriptorWatch::~DescriptorWatch() {
  const ns::DescriptorEvent type = eventType(readiness_);
  const auto found = registrations().find({descriptor_, static_cast<int>(type)});
  // A newer watch of the same descriptor took this one's place: leave it.
  if (found == registrations().end() || found->second.generation != generation_) return;
  registrations().erase(found);
  objc::AutoreleasePool pool;
  for (const char* mode : ns::commonLoopModes()) ns::RunLoop::current().removeDescriptorWatch(descriptor_, type, mode);
}

}  // namespace macos
