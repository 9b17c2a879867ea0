#include "macos/DescriptorWatch.h"

#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <cstdint>
#include <map>
#include <utility>

namespace macos {
namespace {

// GNUstep's run-loop event types for a descriptor (RunLoopEventType).
constexpr int kReadableDescriptor = 0;
constexpr int kWritableDescriptor = 1;
constexpr const char* kModes[] = {"NSDefaultRunLoopMode", "NSModalPanelRunLoopMode", "NSEventTrackingRunLoopMode"};

struct Registration {
  unsigned long generation;
  std::function<void()> ready;
};

// Key: descriptor and run-loop event type.
std::map<std::pair<int, int>, Registration>& registrations() {
  static auto* const table = new std::map<std::pair<int, int>, Registration>;
  return *table;
}

int eventType(DescriptorWatch::Readiness readiness) {
  return readiness == DescriptorWatch::Readiness::Readable ? kReadableDescriptor : kWritableDescriptor;
}

void* dataOf(int descriptor) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor)); }

void descriptorReady(id, SEL, void* data, int type, void*, id) {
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
    shared = objc::Ref::adopt(objc::allocInit(class_getName(cls)));
  }
  return shared.get();
}

id currentRunLoop() { return objc::send(objc::classObject("NSRunLoop"), "currentRunLoop"); }

unsigned long nextGeneration() {
  static unsigned long generation = 0;
  return ++generation;
}

}  // namespace

DescriptorWatch::DescriptorWatch(int descriptor, Readiness readiness, std::function<void()> ready)
    : descriptor_(descriptor), readiness_(readiness), generation_(nextGeneration()) {
  const int type = eventType(readiness);
  registrations()[{descriptor, type}] = Registration{generation_, std::move(ready)};
  objc::AutoreleasePool pool;
  for (const char* mode : kModes) {
    objc::send<void, void*, int, id, id>(currentRunLoop(), "addEvent:type:watcher:forMode:", dataOf(descriptor), type,
                                         watcher(), objc::nsString(mode));
  }
}

DescriptorWatch::~DescriptorWatch() {
  const int type = eventType(readiness_);
  const auto found = registrations().find({descriptor_, type});
  // A newer watch of the same descriptor took this one's place: leave it.
  if (found == registrations().end() || found->second.generation != generation_) return;
  registrations().erase(found);
  objc::AutoreleasePool pool;
  for (const char* mode : kModes) {
    objc::send<void, void*, int, id, BOOL>(currentRunLoop(), "removeEvent:type:forMode:all:", dataOf(descriptor_),
                                                  type, objc::nsString(mode), 1);
  }
}

}  // namespace macos
