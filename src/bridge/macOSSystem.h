#pragma once
// Kernel values by name and the processor architecture. Linux has no
// sysctlbyname: the values are answered from /proc, uname and DMI (see
// SystemValueSources.h) in the byte forms the original kernel gives them.

#include "bridge/ProcessorArchitecture.h"
#include "bridge/SystemValueSources.h"
#include "bridge/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace macOSSystem {

// Same contract as the C library's sysctlbyname without a new value: with no
// buffer, `size` receives the value's size; with one, at most `size` bytes are
// copied and `size` receives the count. -1 with errno ENOENT for an unknown
// name, ENOMEM when the buffer is too small.
int sysctlbyname(const char* name, void* buffer, std::size_t* size);

// The raw bytes of a value. A value whose size cannot be probed writes one
// system-log line and answers nothing, leaving `error` alone; a failed read
// answers nothing with the C library's text of the error in `error`.
std::optional<bridge::Bytes> sysctl(const std::string& name, std::string& error);

// "hw.cputype" with the 64-bit ABI flag added when "hw.cpu64bit_capable" is 1;
// 0 when the type cannot be probed (after one system-log line).
std::uint64_t systemCPUArchitecture();

// 1 translated, 0 native or no such value, -1 when the value cannot be read.
int processIsTranslated();

// The texts the values are answered from, read afresh.
SystemValueSources readSystemValueSources();

}  // namespace macOSSystem
