/*
 * Small text helpers that work on bytes. Letter case folds ASCII letters only, and the percent
 * codecs go one byte at a time. withControlsEscaped walks UTF-8 one character at a time through
 * wellFormedLength. wrapLines splits each paragraph with wordsOf and leaves the measuring to its
 * caller.
 */
#include "Text.h"

#include "HexDigit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace base {
namespace {

constexpr std::string_view kWhitespace = " \t\r\n\v\f";

// Bytes of 0x80 and above pass unchanged, so a multi-byte UTF-8 sequence is never altered by case
// folding.
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameLetter(char a, char b, CaseSensitivity sensitivity) {
  return sensitivity == CaseSensitivity::Sensitive ? a == b : lowerAscii(a) == lowerAscii(b);
}

// The length of the well-formed UTF-8 sequence that starts at `at`, 0 when
// none does there (a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate, past U+10FFFF).
std::size_t wellFormedLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The bounds below narrow the second byte only: E0 and F0 exclude overlong forms, ED excludes
  // surrogates, and F4 stops at U+10FFFF. C0, C1 and F5 to FF fall to the final else, as no
  // well-formed sequence starts with them.
  unsigned char least = 0x80, most = 0xBF;  // of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) least = 0xA0;
    if (lead == 0xED) most = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) least = 0x90;
    if (lead == 0xF4) most = 0x8F;
  } else {
    return 0;
  }
  // The caller keeps `at` inside the text, so this subtraction cannot wrap; a lead byte with too
  // few bytes after it counts as cut short.
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    // For example, E2 82 AC passes, since 82 lies within 80 to BF, and gives 3. E0 82 AC fails,
    // since 82 is below A0.
    if (next < (i == 1 ? least : 0x80) || next > (i == 1 ? most : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

bool equals(std::string_view a, std::string_view b, CaseSensitivity sensitivity) {
  // Sizes are compared first so that std::equal never reads past the end of b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return sameLetter(x, y, sensitivity); });
}

bool startsWith(std::string_view text, std::string_view prefix, CaseSensitivity sensitivity) {
  return text.size() >= prefix.size() && equals(text.substr(0, prefix.size()), prefix, sensitivity);
}

std::size_t find(std::string_view text, std::string_view part, CaseSensitivity sensitivity) {
  if (sensitivity == CaseSensitivity::Sensitive) return text.find(part);
  const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                 [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
  // std::search returns the start of the text for an empty part, which gives 0. Only a non-empty
  // part that is not found yields npos.
  return found == text.end() && !part.empty() ? std::string_view::npos
                                              : static_cast<std::size_t>(found - text.begin());
}

std::string toLowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
  return lower;
}

std::string_view trimWhitespace(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

std::string replaceFirst(std::string_view text, std::string_view part, std::string_view replacement,
                         CaseSensitivity sensitivity) {
  std::string result(text);
  // An empty part would match at 0 and put the replacement in front, so it is handled as absent.
  if (part.empty()) return result;
  if (const std::size_t at = find(text, part, sensitivity); at != std::string_view::npos) {
    result.replace(at, part.size(), replacement);
  }
  return result;
}

std::string percentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                            byte == '-' || byte == '_' || byte == '.' || byte == '~';
    if (unreserved) {
      encoded += c;
    } else {
      encoded += '%';
      // For example, a space (0x20) becomes "%20" and the byte C3 becomes "%C3".
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

std::string percentEncodedPath(std::string_view path) {
  std::string encoded;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    // On the last name `slash` is npos, and substr clamps the length to the end. "a/" therefore
    // ends with an empty name and gives "a/".
    encoded += percentEncoded(path.substr(start, slash - start));
    if (slash == std::string_view::npos) return encoded;
    encoded += '/';
    start = slash + 1;
  }
}

namespace {

// The byte that "%" and two hexadecimal digits at `at` stand for; -1 when
// the text holds no such triple there.
int percentTriple(std::string_view text, std::size_t at) {
  // There must be two bytes after the "%": a "%4" at the end of the text gives -1, and the "%" is
  // then taken as it is.
  if (text[at] != '%' || at + 2 >= text.size()) return -1;
  const int high = hexDigitValue(text[at + 1]);
  const int low = hexDigitValue(text[at + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

std::string percentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (const int byte = percentTriple(text, at); byte >= 0) {
      decoded += static_cast<char>(byte);
      at += 2;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

std::optional<std::string> strictlyPercentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      decoded += text[at];
      continue;
    }
    const int byte = percentTriple(text, at);
    // A byte of 0 is refused along with a malformed triple, so "%00" makes the whole text none.
    if (byte <= 0) return std::nullopt;
    decoded += static_cast<char>(byte);
    at += 2;
  }
  return decoded;
}

std::string numberText(double value) {
  // Below 10^15 a whole double converts to long long exactly. -0.0 passes this test and prints as
  // "0".
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[64];
  // to_chars with no format or precision writes the shortest text that reads back as the same
  // double.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

std::string withControlsEscaped(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  const auto escape = [&](std::string_view bytes) {
    for (const char c : bytes) shown += "\\x" + hexText(static_cast<unsigned char>(c), LetterCase::Lower, 2);
  };
  for (std::size_t at = 0; at < text.size();) {
    // A malformed byte gives length 0, so the maximum with 1 steps past it alone and escapes that
    // one byte.
    const std::size_t length = std::max<std::size_t>(wellFormedLength(text, at), 1);
    const std::string_view character = text.substr(at, length);
    const auto lead = static_cast<unsigned char>(character[0]);
    // A byte of no character counts as a control: it is shown by its value.
    const bool control = (lead < 0x20 && lead != '\t') || lead == 0x7F || (lead >= 0x80 && length == 1) ||
                         (lead == 0xC2 && length == 2 && static_cast<unsigned char>(character[1]) < 0xA0);
    if (control) {
      escape(character);
    } else {
      shown += character;
    }
    at += length;
  }
  return shown;
}

std::string hexText(std::uint64_t value, LetterCase letters, int minimumDigits) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::string digits(buffer, written.ptr);
  if (letters == LetterCase::Upper) {
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
  }
  if (static_cast<int>(digits.size()) < minimumDigits) digits.insert(0, minimumDigits - digits.size(), '0');
  return digits;
}

namespace {

// Splits a paragraph at spaces; runs of spaces separate words like one.
std::vector<std::string_view> wordsOf(std::string_view paragraph) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < paragraph.size()) {
    if (paragraph[start] == ' ') {
      ++start;
      continue;
    }
    // find gives npos for the last word, and the min turns that into the end of the paragraph.
    const std::size_t end = std::min(paragraph.find(' ', start), paragraph.size());
    words.push_back(paragraph.substr(start, end - start));
    start = end;
  }
  return words;
}

}  // namespace

std::vector<std::string> wrapLines(std::string_view text, double width,
                                   const std::function<double(std::string_view)>& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line;
    for (std::string_view word : wordsOf(text.substr(start, end - start))) {
      std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
      // The first word on a line is never measured, so a word wider than `width` still gets a line
      // of its own.
      if (!line.empty() && measure(longer) > width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = std::move(longer);
      }
    }
    // A paragraph without words still adds one empty line, so "" gives one line and "a\n" gives
    // two.
    lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace base
