#include "ExceptionStacks.h"

#include "CrashReportText.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Pelkit {
namespace {

constexpr int kMaxFrames = 48;

struct ThrowRecord {
  const void* object = nullptr;
  std::array<void*, kMaxFrames> frames{};
  int count = 0;
};

// The most recent throws of this thread; recording allocates nothing.
struct ThrowHistory {
  std::array<ThrowRecord, 8> records{};
  std::size_t next = 0;
};

thread_local ThrowHistory history;

[[gnu::always_inline]] inline void recordThrow(const void* object) {
  ThrowRecord& record = history.records[history.next % history.records.size()];
  ++history.next;
  record.object = object;
  record.count = backtrace(record.frames.data(), kMaxFrames);
}

// The address of the thrown object itself, the key its throw was recorded under.
const void* thrownObject(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& thrown) {
    return dynamic_cast<const void*>(&thrown);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

std::vector<std::string> thrownStack(const std::exception_ptr& error) {
  const void* object = error ? thrownObject(error) : nullptr;
  if (object == nullptr) return {};
  for (std::size_t back = 1; back <= history.records.size() && back <= history.next; ++back) {
    const ThrowRecord& record = history.records[(history.next - back) % history.records.size()];
    if (record.object != object) continue;
    std::vector<std::string> names;
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(record.frames.data(), record.count),
                                                          &std::free);
    // The first frame is the recording throw itself.
    for (int i = 1; symbols && i < record.count; ++i) names.push_back(stackFrameName(symbols.get()[i]));
    return names;
  }
  return {};
}

}  // namespace Pelkit

// Every C++ throw passes here first: its stack is kept, then the C++ runtime
// throws as usual.
// (The type argument is a std::type_info, declared as the compiler itself
// declares this function.)
extern "C" [[noreturn]] void __cxa_throw(void* object, void* type, void (*destroy)(void*)) {
  Pelkit::recordThrow(object);
  using Throw = void (*)(void*, void*, void (*)(void*));
  static const Throw runtimeThrow = [] {
    Throw found = nullptr;
    void* symbol = dlsym(RTLD_NEXT, "__cxa_throw");
    static_assert(sizeof found == sizeof symbol);
    std::memcpy(&found, &symbol, sizeof found);
    return found;
  }();
  runtimeThrow(object, type, destroy);
  __builtin_unreachable();
}
