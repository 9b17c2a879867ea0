/*
 * Tests the signed-feed checks. splitSignedData cuts a hex signature block in square brackets out
 * of a payload, decodeHex and encodeHex convert that block, and rsaKeyCheck vets the publisher
 * key. DRAVLight::validateSignedData combines them: it splits the payload, checks the key, then
 * verifies the signature over the content with a crypto library that is loaded on first use. The
 * keys and the signed feeds come from test helpers.
 */
#include "LibraryRefusal.h"
#include "RunAlone.h"
#include "TestKeys.h"
#include "kit/CryptoLibrary.h"
#include "update/engine/DRAVLight.h"
#include "update/engine/RsaSignature.h"
#include "update/engine/SignedData.h"

#include <gtest/gtest.h>

using namespace update;

namespace {

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string text(const Bytes& data) { return std::string(data.begin(), data.end()); }

struct SplitCase {
  const char* what;
  const char* payload;
  const char* content;
  const char* signature;
};

struct Validation {
  bool ok;
  std::string content;
  std::string message;
};

// Runs one validation with a fetcher whose socket factory returns an empty pointer. The key is
// passed as the bytes of its hex text, and "untouched" shows whether a message was written.
Validation validate(const std::string& keyHex, const Bytes& payload) {
  DRAVLight fetcher([] { return std::shared_ptr<HttpSocket>(); });
  fetcher.signingPublicKey = bytes(keyHex);
  Bytes content;
  std::string message = "untouched";
  const bool ok = fetcher.validateSignedData(payload, content, message);
  return {ok, text(content), message};
}

}  // namespace

TEST(signed_data, splits_at_the_first_open_and_the_first_close_bracket) {
  // The block runs from the first '[' to the first ']', and the content is the bytes on either
  // side of it joined together. A ']' before any '[' gives no block, except when there is no '['
  // at all: then the text before the ']' is still read as the signature and the content stays
  // whole.
  const SplitCase cases[] = {
      {"block first, JSON after", "[a1b2]{\"items\":[1]}", "{\"items\":[1]}", "a1b2"},
      {"block in the middle", "head[ff00]tail", "headtail", "ff00"},
      {"JSON first takes its own bracket as the block", "{\"a\":[1]}[ff]", "{\"a\":}[ff]", "1"},
      {"no close bracket: everything is content", "{\"a\":1}", "{\"a\":1}", ""},
      {"close without open reads from the start", "abc]def", "abc]def", "abc"},
      {"close before the first open is no block", "x]y[zz]", "x]y[zz]", ""},
      {"empty block", "[]body", "body", ""},
      {"empty payload", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SignedDataParts parts = splitSignedData(bytes(c.payload));
    EXPECT_EQ(text(parts.content), c.content);
    EXPECT_EQ(parts.signatureText, c.signature);
  }
}

TEST(signed_data, hex_texts_decode_strictly) {
  EXPECT_EQ(decodeHex("00ffAb"), (Bytes{0x00, 0xff, 0xab}));
  EXPECT_EQ(decodeHex(""), Bytes{});
  // Odd length, non-hex characters, spaces and a "0x" prefix all fail rather than decoding part of
  // the text.
  for (const char* bad : {"0", "0g", "00 11", "0x11", "zz"}) {
    EXPECT_EQ(decodeHex(bad), std::nullopt) << bad;
  }
  // The view is built with an explicit length so that the NUL stays inside it, and that text must
  // fail too.
  EXPECT_EQ(decodeHex(std::string_view("00\0" "1", 4)), std::nullopt);
  EXPECT_EQ(encodeHex(Bytes{0x00, 0xff, 0xab}), "00ffab");
}

TEST(signed_data, the_key_check_takes_rsa_keys_of_2048_bits_and_more_with_any_exponent) {
  const std::string feedKeyHex = test::feedKey().publicKeyHex();
  EXPECT_EQ(feedKeyHex.size(), 588u) << "a 2048-bit key with exponent 65537";
  EXPECT_TRUE(rsaKeyCheck(feedKeyHex));
  const std::string exponent3 = test::makeRsaKey(2048, 3).publicKeyHex();
  EXPECT_EQ(exponent3.size(), 584u) << "the same key size with exponent 3";
  EXPECT_TRUE(rsaKeyCheck(exponent3));
  EXPECT_TRUE(rsaKeyCheck(test::makeRsaKey(3072).publicKeyHex()));

  EXPECT_FALSE(rsaKeyCheck(test::makeRsaKey(1024).publicKeyHex())) << "too short";
  EXPECT_FALSE(rsaKeyCheck(test::makeEcKey().publicKeyHex())) << "not RSA";
  EXPECT_FALSE(rsaKeyCheck(feedKeyHex + "00")) << "bytes after the key";
  EXPECT_FALSE(rsaKeyCheck(feedKeyHex.substr(0, 300))) << "cut short";
  EXPECT_FALSE(rsaKeyCheck("not hex at all"));
  EXPECT_FALSE(rsaKeyCheck(""));
}

TEST(signed_data, verifies_the_publishers_signature_over_exactly_the_content) {
  const std::string key = test::feedKey().publicKeyHex();
  const std::string feed = R"({"bundleIdentifier":"com.tarnwick.skelby","f":9,"items":[]})";

  const Validation good = validate(key, test::signedFeed(feed));
  EXPECT_TRUE(good.ok);
  EXPECT_EQ(good.content, feed);
  EXPECT_EQ(good.message, "untouched");

  // A block in the middle covers the bytes before it followed by those after.
  const std::string head = "prefix ";
  const Bytes signature = test::feedKey().sign(bytes(head + feed));
  const Bytes middle = bytes(head + "[" + encodeHex(signature) + "]" + feed);
  EXPECT_TRUE(validate(key, middle).ok);
}

TEST(signed_data, refuses_what_the_publisher_did_not_sign) {
  const std::string key = test::feedKey().publicKeyHex();
  const std::string feed = R"({"bundleIdentifier":"com.tarnwick.skelby","f":9,"items":[]})";
  Bytes altered = test::signedFeed(feed);
  // Each payload below breaks one thing: the last content byte, one signature hex digit (index 0
  // holds the '['), the signing key, the place of the block or its presence.
  altered.back() = ' ';
  Bytes badSignature = test::signedFeed(feed);
  badSignature[1] = badSignature[1] == 'a' ? 'b' : 'a';
  Bytes signatureFirst = test::signedFeed(feed);
  const std::string signatureBlock = text(signatureFirst).substr(0, text(signatureFirst).find(']') + 1);
  // With the block last, the first '[' and ']' are the JSON's own empty array, so an empty block
  // is split out of the wrong place.
  const Bytes blockLast = bytes(feed + signatureBlock);

  const struct {
    const char* what;
    Bytes payload;
    std::string message;
  } cases[] = {
      {"feed altered after signing", altered, "Data verification failed"},
      {"signature altered", badSignature, "Data verification failed"},
      {"signed by another key", test::signedFeed(feed, test::otherKey()), "Data verification failed"},
      {"block after the JSON", blockLast, "Data verification failed"},
      {"no signature at all", bytes(feed.substr(0, feed.size() - 3) + "}"), "Data verification failed"},
      {"signature that is not hexadecimal", bytes("[zz]" + feed), "Data verification failed"},
  };
  // Every kind of failure gives the same message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Validation result = validate(key, c.payload);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
  }
}

TEST(signed_data, a_key_that_fails_its_check_is_named_before_the_signature_is_looked_at) {
  const std::string feed = R"({"f":9})";
  const struct {
    const char* what;
    std::string key;
  } keys[] = {
      {"short RSA key", test::makeRsaKey(1024).publicKeyHex()},
      {"elliptic-curve key", test::makeEcKey().publicKeyHex()},
      {"garbage", "0123"},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.what);
    // A bad key is refused with its own message even though the signature is sound.
    const Validation result = validate(k.key, test::signedFeed(feed));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "DRAV Key failed to validate");
    EXPECT_EQ(result.content, feed) << "the content is split off before the check";
  }
}

// libcrypto is loaded by the first check: without it on the system the
// check fails with the loader's reason, never as a bad key or a bad
// signature, and a later check loads it once it is there. Once loaded it
// stays: after a case that loaded it, this one runs alone.
TEST(signed_data, without_libcrypto_a_check_fails_with_the_loader_s_reason_until_it_can_be_loaded) {
  const std::string key = test::feedKey().publicKeyHex();
  const std::string feed = R"({"f":9})";
  const Bytes payload = test::signedFeed(feed);
  const std::string soname = Pelkit::CryptoLibrary::soname();
  {
    // The library cannot be loaded while this object is in scope.
    const skelby::test::LibraryRefusal missing(soname);
    const Validation refused = validate(key, payload);
    // A pass means that an earlier test in this process already loaded the library, so the test is
    // run again on its own.
    if (refused.ok) return skelby::test::runCurrentTestAlone("a check passed without libcrypto");
    // rfind at position 0 checks that the message starts with this prefix.
    EXPECT_EQ(refused.message.rfind("Cryptography error \"0\" : \"Cannot load " + soname + ": ", 0), 0u)
        << refused.message;
    EXPECT_THROW(rsaVerify(bytes(feed), bytes("00"), key), CryptographyError);
  }
  // Once the refusal is out of scope, the next check loads the library and passes.
  const Validation loaded = validate(key, payload);
  EXPECT_TRUE(loaded.ok) << loaded.message;
  EXPECT_EQ(loaded.content, feed);
}

TEST(signed_data, a_fetcher_without_a_key_raises) {
  DRAVLight fetcher([] { return std::shared_ptr<HttpSocket>(); });
  Bytes content;
  std::string message;
  // A fetcher whose signingPublicKey was never set throws instead of reporting a message.
  EXPECT_THROW(fetcher.validateSignedData(bytes("[00]{}"), content, message), std::invalid_argument);
}
