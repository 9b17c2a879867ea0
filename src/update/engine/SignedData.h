#pragma once
// The signed-data wrapper: a payload that carries its RSA signature as
// hexadecimal text in one block, "[" + signature + "]". The block is the one
// that the first "[" and the first "]" of the whole payload mark, so it comes
// before every other bracket (a JSON text after it may use brackets freely).
// The signed content is the payload without that block. Pure: no platform here.

#include "UpdateEngineTypes.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace update {

struct SignedDataParts {
  Bytes content;              // what the signature covers
  std::string signatureText;  // the hexadecimal text inside the block
};

// Splits a payload. Without any "]" the content is the whole payload and the
// signature text is empty; a "]" before the first "[" marks no block either
// (empty signature, content unchanged). All searches are byte-wise.
SignedDataParts splitSignedData(std::span<const std::uint8_t> payload);

// The bytes of a hexadecimal text (either letter case); none for an odd
// length or any other character.
std::optional<Bytes> decodeHex(std::string_view text);
// Lower-case hexadecimal text of the bytes.
std::string encodeHex(std::span<const std::uint8_t> bytes);

}  // namespace update
