#include "ExceptionStacks.h"

#include "CrashReportText.h"
#include "StackSymbols.h"

#include "base/SharedLibrary.h"
#include "objc/ExceptionGuard.h"

#include <execinfo.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <span>

namespace Pelkit {
namespace {

constexpr int kMaxFrames = 48;

struct ThrowRecord {
  const void* object = nullptr;
  std::array<void*, kMaxFrames> frames{};
  int count = 0;
  const void* recorderReturn = nullptr;  // where the recording function returns to
};

// The most recent throws of this thread; recording allocates nothing.
struct ThrowHistory {
  std::array<ThrowRecord, 8> records{};
  std::size_t next = 0;
};

thread_local ThrowHistory history;

// Inlined, so that the return address is the one of the function that
// records: its caller's frame is where the stack starts.
[[gnu::always_inline]] inline void recordThrow(const void* object) {
  ThrowRecord& record = history.records[history.next % history.records.size()];
  ++history.next;
  record.object = object;
  record.recorderReturn = __builtin_extract_return_addr(__builtin_return_address(0));
  record.count = backtrace(record.frames.data(), kMaxFrames);
}

// The frames from the recording function's caller on. The recording frame is
// the first one unless something stands between it and the stack walk (a
// sanitizer intercepts the walk, for one): its return address finds the
// caller whatever came first.
std::span<void* const> callerFrames(const ThrowRecord& record) {
  const std::span<void* const> frames(record.frames.data(), static_cast<std::size_t>(record.count));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i] == record.recorderReturn) return frames.subspan(i);
  }
  return frames.subspan(1);
}

// The keys the throw may be recorded under, best first: for a native
// exception the object raised inside the native code (its stack still holds
// the program's frames that called it); the address of the thrown object.
std::vector<const void*> thrownObjects(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const objc::ObjcException& native) {
    return {reinterpret_cast<const void*>(native.raised()), dynamic_cast<const void*>(&native)};
  } catch (const std::exception& thrown) {
    return {dynamic_cast<const void*>(&thrown)};
  } catch (...) {
    return {};
  }
}

// Native raises are recorded under the raised object, from the start.
[[maybe_unused]] const bool recordingNativeRaises = [] {
  objc::setRaiseObserver([](id raised) { recordThrow(raised); });
  return true;
}();

const ThrowRecord* recordOf(const void* object) {
  for (std::size_t back = 1; back <= history.records.size() && back <= history.next; ++back) {
    const ThrowRecord& record = history.records[(history.next - back) % history.records.size()];
    if (record.object == object) return &record;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> thrownStack(const std::exception_ptr& error) {
  const ThrowRecord* record = nullptr;
  if (error) {
    for (const void* object : thrownObjects(error)) {
      if (object != nullptr && record == nullptr) record = recordOf(object);
    }
  }
  if (record == nullptr || record->count < 2) return {};
  const std::span<void* const> callers = callerFrames(*record);
  std::vector<std::string> names = describeReturnAddresses(callers);
  if (!names.empty()) return names;
  // The process could not be read: the names the dynamic symbols give.
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(callers.data(), int(callers.size())),
                                                        &std::free);
  for (std::size_t i = 0; symbols && i < callers.size(); ++i) names.push_back(stackFrameName(symbols.get()[i]));
  return names;
}

}  // namespace Pelkit

// Every C++ throw passes here first: its stack is kept, then the C++ runtime
// throws as usual.
// (The type argument is a std::type_info, declared as the compiler itself
// declares this function.)
extern "C" [[noreturn]] void __cxa_throw(void* object, void* type, void (*destroy)(void*)) {
  Pelkit::recordThrow(object);
  static const auto runtimeThrow = base::nextDefinition<void (*)(void*, void*, void (*)(void*))>("__cxa_throw");
  runtimeThrow(object, type, destroy);
  __builtin_unreachable();
}
