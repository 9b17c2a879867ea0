#pragma once
// Keys made at test time (no private key is ever kept in a file).

#include "update/publisher/FeedSigning.h"

#include <string>
#include <string_view>

namespace update::test {

// A new RSA key of that size and public exponent.
publisher::SigningKey makeRsaKey(int bits, unsigned long exponent = 65537);
// A new RSA key of that size as PKCS#8 PEM text, for the publisher's tool.
std::string makeRsaKeyPem(int bits);
// A new elliptic-curve key (P-256): a sound key, but not an RSA one.
publisher::SigningKey makeEcKey();

// Two 2048-bit keys, each made once per test process: the publisher's and
// somebody else's.
const publisher::SigningKey& feedKey();
const publisher::SigningKey& otherKey();

// The payload of `feed` signed with `key`.
Bytes signedFeed(std::string_view feed, const publisher::SigningKey& key = feedKey());

}  // namespace update::test
