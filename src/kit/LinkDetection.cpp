/*
 * Finds links in two regex passes over the UTF-8 bytes, web addresses first and e-mail addresses
 * second, and collects their byte ranges. A later match that overlaps a kept one is dropped, so a
 * web address wins over an e-mail address inside it. The kept ranges are then sorted and converted
 * to UTF-16 location and length with utf16Length.
 */
#include "LinkDetection.h"

#include "base/Text.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace Pelkit {
namespace {

// A half-open byte range [begin, end) of the UTF-8 text, with the URL it opens.
struct ByteLink {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string url;
};

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return base::startsWith(text, prefix, base::CaseSensitivity::Insensitive);
}

// Cuts what usually follows an address in prose: sentence punctuation,
// quotes, and closing brackets that the address itself did not open.
std::size_t trimmedEnd(std::string_view text, std::size_t begin, std::size_t end) {
  while (end > begin) {
    const char last = text[end - 1];
    if (std::string_view(".,;:!?'\"").find(last) != std::string_view::npos) {
      --end;
      continue;
    }
    const std::string_view pairs[] = {"()", "[]", "{}"};
    bool unbalanced = false;
    for (std::string_view pair : pairs) {
      if (last != pair[1]) continue;
      const std::string_view body = text.substr(begin, end - begin);
      unbalanced = std::count(body.begin(), body.end(), pair[0]) < std::count(body.begin(), body.end(), pair[1]);
    }
    if (!unbalanced) break;
    --end;
  }
  return end;
}

bool overlaps(const std::vector<ByteLink>& links, std::size_t begin, std::size_t end) {
  return std::any_of(links.begin(), links.end(), [&](const ByteLink& l) { return begin < l.end && l.begin < end; });
}

}  // namespace

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (byte >= 0xF0 && byte < 0xF8) {
      length = 4;
    } else if (byte >= 0xE0) {
      length = 3;
    } else if (byte >= 0xC0) {
      length = 2;
    }
    bool wellFormed = i + length <= text.size();
    for (std::size_t k = 1; wellFormed && k < length; ++k) {
      wellFormed = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    // Stray continuation bytes, lead bytes from 0xF8 up, and sequences that are cut short or have
    // a bad following byte each advance one byte and count one unit.
    if (!wellFormed || byte >= 0xF8 || (byte >= 0x80 && byte < 0xC0)) length = 1;
    // A four-byte sequence lies outside the Basic Multilingual Plane and needs a surrogate pair:
    // an emoji counts 2, and "é" counts 1.
    units += length == 4 ? 2 : 1;
    i += length;
  }
  return units;
}

std::vector<TextLink> findLinks(std::string_view text) {
  // Characters that never belong to an address: blanks, controls, and those
  // that must be escaped in a URL. Bytes of other scripts end it too.
  static const std::regex webAddress(R"((https?://|www\.)[A-Za-z0-9\-._~:/?#@!$&'()*+,;=%]+)", std::regex::icase);
  static const std::regex mailAddress(R"((mailto:)?[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,})",
                                      std::regex::icase);
  auto wordStart = [&](std::size_t at) {
    return at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '.' ||
                        text[at - 1] == '@' || text[at - 1] == '/' || text[at - 1] == '-' || text[at - 1] == '_');
  };

  std::vector<ByteLink> found;
  // std::sregex_iterator walks std::string iterators, so the view is copied once; positions in the
  // copy are byte offsets into text.
  const std::string subject(text);
  for (auto it = std::sregex_iterator(subject.begin(), subject.end(), webAddress); it != std::sregex_iterator(); ++it) {
    const auto begin = static_cast<std::size_t>(it->position());
    if (!wordStart(begin)) continue;
    const std::size_t end = trimmedEnd(text, begin, begin + static_cast<std::size_t>(it->length()));
    std::string address(text.substr(begin, end - begin));
    // What is left after the trimming must still name a host.
    const bool bare = startsWithIgnoringCase(address, "www.");
    const std::size_t scheme = address.find("://");
    const std::size_t hostStart = bare ? 4 : scheme == std::string::npos ? address.size() : scheme + 3;
    if (hostStart >= address.size() || address[hostStart] == '/' || overlaps(found, begin, end)) continue;
    found.push_back({begin, end, bare ? "http://" + address : address});
  }
  for (auto it = std::sregex_iterator(subject.begin(), subject.end(), mailAddress); it != std::sregex_iterator(); ++it) {
    const auto begin = static_cast<std::size_t>(it->position());
    const std::size_t end = begin + static_cast<std::size_t>(it->length());
    if (!wordStart(begin) || overlaps(found, begin, end)) continue;
    const std::string address(text.substr(begin, end - begin));
    found.push_back({begin, end, startsWithIgnoringCase(address, "mailto:") ? address : "mailto:" + address});
  }
  // The two passes append their links out of text order, and sorting by begin restores it.
  std::sort(found.begin(), found.end(), [](const ByteLink& a, const ByteLink& b) { return a.begin < b.begin; });

  std::vector<TextLink> links;
  for (const ByteLink& link : found) {
    // Every pattern character is ASCII, so link boundaries fall between whole characters and each
    // slice can be measured as valid UTF-8.
    links.push_back({utf16Length(text.substr(0, link.begin)), utf16Length(text.substr(link.begin, link.end - link.begin)),
                     link.url});
  }
  return links;
}

}  // namespace Pelkit
