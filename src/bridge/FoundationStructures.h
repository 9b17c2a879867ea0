#pragma once
// The value structures of the Foundation module: the program's geometry
// family under the names the module gives it (laid out as the native
// structures are: four or two Doubles) and the system-version structure, with
// their byte forms. A structure carried as a program value travels as its
// structure name and its little-endian bytes.

#include "base/Geometry.h"
#include "bridge/ByteForms.h"
#include "bridge/OperatingSystemVersion.h"

#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

using NSSize = base::DoubleSize;
using NSPoint = base::DoublePoint;
using NSRect = base::DoubleRect;
using NSEdgeInsets = base::DoubleEdgeInsets;
// NSOperatingSystemVersion comes from bridge/OperatingSystemVersion.h.

template <typename T>
concept ValueStructure = std::is_same_v<T, NSSize> || std::is_same_v<T, NSPoint> || std::is_same_v<T, NSRect> ||
                         std::is_same_v<T, NSEdgeInsets> || std::is_same_v<T, NSOperatingSystemVersion>;

// Structures whose bytes can be read and assigned (NSPoint has no byte form).
template <typename T>
concept ByteFormStructure = ValueStructure<T> && !std::is_same_v<T, NSPoint>;

// Reverses the byte order of every 8-byte field in place.
template <ValueStructure T>
void EndianSwap(T& value) {
  bridge::swapEveryField(value);
}

// The structure's bytes, field after field, each in the byte order asked for
// (the structure itself is left unchanged).
template <ByteFormStructure T>
std::string StringValue(const T& value, std::endian order) {
  return bridge::bytesOf(value, order);
}

// Copies the bytes into the structure; bytes of another length than the
// structure's are refused (false) and leave it unchanged.
template <ByteFormStructure T>
bool setStringValue(T& value, std::string_view bytes, std::endian order) {
  return bridge::assignBytes(value, bytes, order);
}

// The structure's name as it travels in a program value ("Foundation.NSSize").
template <ByteFormStructure T>
constexpr const char* structureName() {
  if constexpr (std::is_same_v<T, NSSize>) return "Foundation.NSSize";
  if constexpr (std::is_same_v<T, NSRect>) return "Foundation.NSRect";
  if constexpr (std::is_same_v<T, NSEdgeInsets>) return "Foundation.NSEdgeInsets";
  if constexpr (std::is_same_v<T, NSOperatingSystemVersion>) return "Foundation.NSOperatingSystemVersion";
}

// A structure as a program value carries it: its name and little-endian bytes.
struct StructureValue {
  std::string name;
  std::string bytes;
  friend bool operator==(const StructureValue&, const StructureValue&) = default;
};

template <ByteFormStructure T>
StructureValue toStructureValue(const T& value) {
  return {structureName<T>(), StringValue(value, std::endian::little)};
}

// The structure a program value carries, or nothing when it carries another
// structure or bytes of the wrong length.
template <ByteFormStructure T>
std::optional<T> fromStructureValue(const StructureValue& carried) {
  T value{};
  if (carried.name != structureName<T>() || !setStringValue(value, carried.bytes, std::endian::little)) return std::nullopt;
  return value;
}

inline NSSize NSMakeSize(double width, double height) { return {width, height}; }
inline NSPoint NSMakePoint(double x, double y) { return {x, y}; }
inline NSRect NSMakeRect(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }

}  // namespace Foundation
