#include "SignedData.h"

#include "base/HexDigit.h"
#include "base/Text.h"

#include <algorithm>
#include <memory>

namespace update {

SignedDataParts splitSignedData(std::span<const std::uint8_t> payload) {
  SignedDataParts parts;
  const auto close = std::find(payload.begin(), payload.end(), std::uint8_t{']'});
  if (close == payload.end()) {
    parts.content.assign(payload.begin(), payload.end());
    return parts;
  }
  const auto open = std::find(payload.begin(), close, std::uint8_t{'['});
  // No "[" before the first "]": the text up to it reads as the signature
  // from the payload's start, as a block opened before the first byte would.
  const auto signatureBegin = open == close ? payload.begin() : open + 1;
  if (open == close && std::find(close, payload.end(), std::uint8_t{'['}) != payload.end()) {
    // The first "[" comes after the first "]": no block at all.
    parts.content.assign(payload.begin(), payload.end());
    return parts;
  }
  parts.signatureText.assign(signatureBegin, close);
  // The content is the payload with the first occurrence of the whole block
  // removed; a block without its "[" is not in the payload as a sequence.
  if (open == close) {
    parts.content.assign(payload.begin(), payload.end());
  } else {
    parts.content.assign(payload.begin(), open);
    parts.content.insert(parts.content.end(), close + 1, payload.end());
  }
  return parts;
}

std::optional<Bytes> decodeHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = base::hexDigitValue(text[i]);
    const int low = base::hexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return bytes;
}

std::string encodeHex(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) text += base::hexText(byte, base::LetterCase::Lower, 2);
  return text;
}

}  // namespace update
