#pragma once
// Names of processor types as the kernel reports them ("hw.cputype", with the
// 64-bit ABI flag added when the processor is 64-bit capable). The short names
// are shared with the update feed and must stay exactly as they are.

#include <cstdint>
#include <string>

namespace macOSSystem {

inline constexpr std::uint64_t kCPUArchABI64 = 0x01000000;

// "Intel 64-Bit", "PowerPC 32-Bit", "Apple Silicon 64-Bit", "Unknown 5 32-Bit" ...
std::string architectureDisplayName(std::uint64_t cpuType);
// "x86_64", "i386", "PPC64", "PPC", "arm64", "arm", or "unkown <hex>_64/_32".
std::string architectureShortName(std::uint64_t cpuType);

}  // namespace macOSSystem
