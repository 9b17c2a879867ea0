#pragma once
// Kernel values by name ("hw.cputype", "hw.memsize" ...), answered from the
// texts Linux offers in their place: /proc/cpuinfo, /proc/meminfo, the
// machine name of uname, and for the model the DMI product name, the device
// tree's model or the processor's name, in that order. Each value has the byte
// form the kernel of the original platform gives it: 32-bit integers for the
// processor type and 64-bit capability, 64-bit integers for sizes and
// frequencies, a zero-terminated string for the model.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace macOSSystem {

struct SystemValueSources {
  std::string cpuinfo;      // text of /proc/cpuinfo
  std::string meminfo;      // text of /proc/meminfo
  std::string machine;      // uname's machine, such as "x86_64"
  std::string productName;  // /sys/class/dmi/id/product_name, may be empty
  std::string boardName;    // /sys/class/dmi/id/board_name, may be empty
  std::string deviceTreeModel;  // /proc/device-tree/model (boards without DMI), may be empty
};

// The raw bytes of the value of that name, or nothing when the name is not
// known or its source lacks it (the kernel's "no such entry").
std::optional<std::string> systemValueBytes(std::string_view name, const SystemValueSources& sources);

// The processor type ("hw.cputype") for a machine name, or nothing for a
// machine of no known family.
std::optional<std::uint32_t> cpuTypeForMachine(std::string_view machine);

// Readers of those byte forms: the zero-terminated text at the start of the
// bytes (all of them when there is no zero), and a native-endian unsigned
// integer from up to eight bytes (none when there are no bytes).
std::string zeroTerminatedText(std::string_view bytes);
std::optional<std::uint64_t> unsignedValue(std::string_view bytes);

// The value of the first "key : value" line of a /proc style text.
std::optional<std::string> procField(std::string_view text, std::string_view key);

}  // namespace macOSSystem
