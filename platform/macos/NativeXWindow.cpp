#include "macos/NativeXWindow.h"

#include "objc/Runtime.h"

#include <cstdint>

extern "C" id GSCurrentServer(void);

namespace macos {
namespace {
constexpr std::uintptr_t kLargestXId = 0x20000000;
}

NativeXWindow nativeXWindowOf(id nsWindow) {
  id server = GSCurrentServer();
  if (server == nil || nsWindow == nil) return {};
  const long number = objc::send<long>(nsWindow, "windowNumber");
  if (number <= 0) return {};
  auto* display = static_cast<::Display*>(objc::send<void*>(server, "serverDevice"));
  void* device = objc::send<void*, int>(server, "windowDevice:", static_cast<int>(number));
  if (display == nullptr || device == nullptr) return {};
  // The X back end answers the window's id itself; some versions answer the
  // address of a variable holding it. X ids use at most 29 bits.
  const auto value = reinterpret_cast<std::uintptr_t>(device);
  const Window window = value < kLargestXId ? static_cast<Window>(value) : *static_cast<const Window*>(device);
  if (window == 0) return {};
  return NativeXWindow{display, window};
}

std::vector<long> propertyItems(::Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &actualFormat, &count,
                         &remaining, &data) == Success &&
      data != nullptr) {
    if (actualType == type && actualFormat == 32) {
      const auto* values = reinterpret_cast<const long*>(data);  // format 32 arrives as longs
      items.assign(values, values + count);
    }
    XFree(data);
  }
  return items;
}

}  // namespace macos
