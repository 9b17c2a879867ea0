#pragma once
// Bytes as lower-case hexadecimal text, for comparing byte forms in tests.

#include <string>

namespace bridge::test {

inline std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

}  // namespace bridge::test
