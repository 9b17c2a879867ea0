#pragma once
// Finds the web addresses and e-mail addresses in a text, as a text view's
// link detection does. Pure: ranges are counted in UTF-16 units, as native
// strings count their characters.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Pelkit {

struct TextLink {
  std::size_t location = 0;  // UTF-16 units from the start of the text
  std::size_t length = 0;    // UTF-16 units
  std::string url;           // what the link opens: "https://...", "mailto:..."

  bool operator==(const TextLink&) const = default;
};

// The links of `text` (UTF-8), in text order, never overlapping: addresses
// that begin with "http://", "https://" or "www." (opened as "http://www."),
// and e-mail addresses, with or without "mailto:". Punctuation that ends a
// sentence and a closing bracket that the address did not open stay out.
std::vector<TextLink> findLinks(std::string_view text);

// The UTF-16 length of UTF-8 text (a malformed byte counts as one unit).
std::size_t utf16Length(std::string_view text);

}  // namespace Pelkit
