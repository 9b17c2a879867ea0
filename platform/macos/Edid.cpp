/*
 * Checks a monitor's 128-byte identity block (fixed header, bytes summing to a multiple of 256)
 * and reads the maker, product and serial numbers, the physical size and the monitor name from it.
 * The size comes from the first detailed-timing descriptor when that gives one, else from the
 * basic size.
 */
#include "macos/Edid.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace macos {
namespace {

constexpr std::array<std::uint8_t, 8> kHeader{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::size_t kBlockSize = 128;
constexpr std::size_t kFirstDescriptor = 54, kDescriptorSize = 18, kDescriptorCount = 4;
constexpr std::uint8_t kMonitorNameTag = 0xFC;

// The text runs from byte 5 to byte 17 or the first 0x0A, and trailing spaces are dropped, so
// "Panel  " followed by 0x0A gives "Panel".
std::string descriptorText(std::span<const std::uint8_t> descriptor) {
  std::string text;
  for (std::size_t i = 5; i < kDescriptorSize && descriptor[i] != 0x0A; ++i) text.push_back(static_cast<char>(descriptor[i]));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::optional<EdidIdentity> parseEdid(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kBlockSize) return std::nullopt;
  const auto block = bytes.first(kBlockSize);
  if (!std::equal(kHeader.begin(), kHeader.end(), block.begin())) return std::nullopt;
  // All 128 bytes added together must be a multiple of 256. An unsigned sum of 128 bytes cannot
  // overflow.
  if (std::accumulate(block.begin(), block.end(), 0u) % 256 != 0) return std::nullopt;

  EdidIdentity identity;
  // The maker code is stored high byte first, while model and serial are low byte first: 0x12 at
  // byte 10 and 0x34 at byte 11 give model 0x3412.
  identity.vendorNumber = (std::uint32_t{block[8]} << 8) | block[9];
  identity.modelNumber = std::uint32_t{block[10]} | (std::uint32_t{block[11]} << 8);
  identity.serialNumber = std::uint32_t{block[12]} | (std::uint32_t{block[13]} << 8) |
                          (std::uint32_t{block[14]} << 16) | (std::uint32_t{block[15]} << 24);
  // The basic size is in centimetres, scaled here to millimetres.
  identity.widthMM = block[21] * 10.0;
  identity.heightMM = block[22] * 10.0;

  for (std::size_t n = 0; n < kDescriptorCount; ++n) {
    // Four 18-byte descriptors start at byte 54, so the last one ends at byte 125, inside the
    // block.
    const auto d = block.subspan(kFirstDescriptor + n * kDescriptorSize, kDescriptorSize);
    const bool timing = d[0] != 0 || d[1] != 0;
    if (timing) {
      // The first detailed timing carries the image size in whole millimetres.
      if (n == 0) {
        // Sizes are 12 bits: the low 8 come from byte 12 or 13, the high 4 from a nibble of byte
        // 14. For example, d[12]=60 and d[14]=0x20 give 60+512=572.
        const double width = d[12] | ((d[14] & 0xF0) << 4);
        const double height = d[13] | ((d[14] & 0x0F) << 8);
        if (width > 0 && height > 0) {
          identity.widthMM = width;
          identity.heightMM = height;
        }
      }
    } else if (d[3] == kMonitorNameTag) {
      // A later name descriptor replaces an earlier one.
      identity.name = descriptorText(d);
    }
  }
  return identity;
}

}  // namespace macos
