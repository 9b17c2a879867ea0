#pragma once
// Reading one hexadecimal digit, for the decoders of percent-encoded and
// hexadecimal texts.

namespace base {

// The value of a hexadecimal digit in either letter case; -1 for any other
// character.
constexpr int hexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace base
