#pragma once
// The identity block a monitor reports about itself (EDID), reduced to what
// the display services answer. Pure logic.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace macos {

struct EdidIdentity {
  std::uint32_t vendorNumber = 0;   // the three-letter maker code as its 16-bit number
  std::uint32_t modelNumber = 0;    // the maker's product code
  std::uint32_t serialNumber = 0;
  std::string name;                 // the monitor-name descriptor, "" when none
  double widthMM = 0, heightMM = 0; // from the detailed timing, else the basic size in cm
};

// Empty when the block is shorter than 128 bytes, lacks the fixed header or
// fails its checksum.
std::optional<EdidIdentity> parseEdid(std::span<const std::uint8_t> bytes);

}  // namespace macos
