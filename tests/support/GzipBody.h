#pragma once
// A body in the gzip coding, as a server sends it with "Content-Encoding:
// gzip": a test's answer that is small on the wire and large once inflated.

#include <cstddef>
#include <string>
#include <string_view>

namespace skelby::test {

// `head`, then `filler` repeated up to `length` bytes in all, gzip-coded: a
// run of one byte codes to about a thousandth of its length.
std::string gzipBody(std::string_view head, char filler, std::size_t length);

}  // namespace skelby::test
