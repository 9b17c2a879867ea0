#pragma once
// Kernel values by name and the processor architecture. Linux has no
// sysctlbyname: the values are answered from /proc, uname and DMI (see
// SystemValueSources.h) in the byte forms the original kernel gives them.

#include "base/Result.h"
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

// The raw bytes of a value, or why there are none: a value whose size cannot
// be probed also writes one system-log line (these reads are diagnostic, and
// must never stop the user); a failed read keeps the system's error.
base::Result<bridge::Bytes> sysctl(const std::string& name);

// "hw.cputype" with the 64-bit ABI flag added when "hw.cpu64bit_capable" is 1;
// 0 when the type cannot be probed (after one system-log line).
std::uint64_t systemCPUArchitecture();

// 1 translated, 0 native or no such value, -1 when the value cannot be read.
int processIsTranslated();

// The texts the values are answered from, read afresh.
SystemValueSources readSystemValueSources();

}  // namespace macOSSystem
