#pragma once
// Message digests as text, over OpenSSL's libcrypto (loaded on first use).

#include "base/Result.h"

#include <string>
#include <string_view>

namespace Pelkit {

// The MD5 digest of the text as 32 lower-case hexadecimal digits (an
// identifier, never a check of anything's integrity); an error when
// libcrypto cannot be loaded or the digest fails.
base::Result<std::string> md5Hex(std::string_view text);

}  // namespace Pelkit
