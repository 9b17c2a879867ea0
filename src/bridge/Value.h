#pragma once
// The program's dynamically typed value: what a native object converts into
// (numbers, Booleans, text, colours, file paths, dictionaries, arrays, dates,
// byte blocks). Pure: no platform here.

#include <cstdint>
#include <filesystem>
#include <map>
#include <type_traits>
#include <utility>
#include <string>
#include <variant>
#include <vector>

namespace bridge {

// A colour as the class library packs it: transparency in the top byte
// (0 opaque, 255 invisible), then red, green and blue in the low byte.
struct PackedColor {
  std::uint32_t value = 0;
  static PackedColor make(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t transparency) {
    return {static_cast<std::uint32_t>(transparency) << 24 | static_cast<std::uint32_t>(red) << 16 |
            static_cast<std::uint32_t>(green) << 8 | blue};
  }
  std::uint8_t red() const { return static_cast<std::uint8_t>(value >> 16); }
  std::uint8_t green() const { return static_cast<std::uint8_t>(value >> 8); }
  std::uint8_t blue() const { return static_cast<std::uint8_t>(value); }
  std::uint8_t transparency() const { return static_cast<std::uint8_t>(value >> 24); }
  friend bool operator==(const PackedColor&, const PackedColor&) = default;
};

// A moment, in seconds since 1 January 1970 GMT; shown in local time.
struct DateValue {
  double secondsSince1970 = 0;
  friend bool operator==(const DateValue&, const DateValue&) = default;
};

// A file item: the path of a file or folder.
struct FileValue {
  std::filesystem::path path;
  friend bool operator==(const FileValue&, const FileValue&) = default;
};

using Bytes = std::vector<std::uint8_t>;

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;

class Value {
 public:
  using Storage = std::variant<std::monostate, std::int32_t, std::int64_t, std::uint32_t, std::uint64_t, float,
                               double, bool, std::string, PackedColor, FileValue, Dictionary, Array, DateValue, Bytes>;

  Value() = default;
  template <typename T>
    requires std::is_constructible_v<Storage, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, Value>)
  Value(T&& value) : storage_(std::forward<T>(value)) {}
  Value(const char* text) : storage_(std::string(text)) {}

  bool isNil() const { return std::holds_alternative<std::monostate>(storage_); }
  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(storage_);
  }
  template <typename T>
  const T& as() const {
    return std::get<T>(storage_);
  }
  const Storage& storage() const { return storage_; }

  // The value's own text: numbers in decimal, Booleans "True" or "False",
  // dates as local "YYYY-MM-DD HH:MM:SS", file items as their path.
  std::string toText() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  Storage storage_;
};

}  // namespace bridge
