#pragma once
// Byte forms of value structures made only of 8-byte fields (geometry and
// version structures): byte swapping of every field and the raw bytes as a
// byte string, little- or big-endian.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace bridge {

template <typename T>
concept EightByteFieldStructure =
    std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0 && alignof(T) == 8;

// Reverses the byte order of every 8-byte field of `value` in place.
template <EightByteFieldStructure T>
void swapEveryField(T& value) {
  std::array<std::uint64_t, sizeof(T) / 8> fields;
  std::memcpy(fields.data(), static_cast<const void*>(&value), sizeof(T));
  for (auto& field : fields) field = __builtin_bswap64(field);
  std::memcpy(static_cast<void*>(&value), fields.data(), sizeof(T));
}

// The structure's bytes, field after field, each in the byte order asked for
// (the structure itself is left alone).
template <EightByteFieldStructure T>
std::string bytesOf(T value, std::endian order) {
  if (order != std::endian::native) swapEveryField(value);
  return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Copies `bytes`, whose fields are in the byte order given, into `value`.
// Bytes of any other length than the structure's are refused and leave
// `value` unchanged.
template <EightByteFieldStructure T>
bool assignBytes(T& value, std::string_view bytes, std::endian order) {
  if (bytes.size() != sizeof(T)) return false;
  std::memcpy(static_cast<void*>(&value), bytes.data(), sizeof(T));
  if (order != std::endian::native) swapEveryField(value);
  return true;
}

}  // namespace bridge
