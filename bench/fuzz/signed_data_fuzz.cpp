// Fuzzes the signed-data wrapper: any payload is split, its signature text
// decoded and the whole checked with a real RSA key, without a crash, a hang
// or a sanitizer report. Run by scripts/fuzz.
#include "TestKeys.h"
#include "update/engine/DRAVLight.h"
#include "update/engine/SignedData.h"

#include <cstddef>
#include <cstdint>

namespace {

const std::string& keyHex() {
  static const std::string key = update::test::makeRsaKey(2048).publicKeyHex();
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const update::Bytes payload(data, data + size);
  const update::SignedDataParts parts = update::splitSignedData(payload);
  // Either no block was taken out, or exactly the block and its two brackets.
  if (parts.content.size() != payload.size() &&
      parts.content.size() + parts.signatureText.size() + 2 != payload.size()) {
    __builtin_trap();
  }
  (void)update::decodeHex(parts.signatureText);

  update::DRAVLight fetcher([] { return std::shared_ptr<update::HttpSocket>(); });
  const std::string& key = keyHex();
  fetcher.signingPublicKey = update::Bytes(key.begin(), key.end());
  update::Bytes content;
  std::string message;
  if (fetcher.validateSignedData(payload, content, message)) __builtin_trap();  // nobody holds that key's private half
  return 0;
}
