#pragma once
// The file name a downloaded package gets, from the release's address "u".
// The address comes from the feed, so it may name anything: the name is the
// last segment of the address's path, decoded, with every character outside
// a safe set replaced, and an address that names no file is refused. Pure.

#include "base/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace update {

// Longest package file name kept (file systems take 255 bytes).
inline constexpr std::size_t kMaximumPackageNameLength = 128;

// The package's file name for `url`: the last "/"-separated segment of the
// URL's path (query and fragment left out), percent-decoded, with every
// character other than ASCII letters, digits, ".", "-", "_" and "+" made "_"
// and a leading "." made "_" (no hidden files). Refused: an address without a
// path segment, a segment that is empty, "." or "..", and a name longer than
// kMaximumPackageNameLength.
base::Result<std::string> packageFileName(std::string_view url);

}  // namespace update
