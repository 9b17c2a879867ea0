#pragma once
// The program's one set of small text helpers. Texts are UTF-8; letter case
// is compared on ASCII letters only, as the program's keys and names are.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

enum class CaseSensitivity { Sensitive, Insensitive };

bool equals(std::string_view a, std::string_view b, CaseSensitivity sensitivity);
bool startsWith(std::string_view text, std::string_view prefix, CaseSensitivity sensitivity);
// Where `part` first occurs in `text`; npos when it does not (an empty part
// occurs at 0).
std::size_t find(std::string_view text, std::string_view part, CaseSensitivity sensitivity);

// The text with ASCII letters made lower case.
std::string toLowerAscii(std::string_view text);

// The text without blanks (space, tab, line ends, vertical tab, form feed) at
// either end.
std::string_view trimWhitespace(std::string_view text);

// The text with the first occurrence of `part` replaced; unchanged when `part`
// is empty or absent.
std::string replaceFirst(std::string_view text, std::string_view part, std::string_view replacement,
                         CaseSensitivity sensitivity = CaseSensitivity::Sensitive);

// A number as the program shows it in its texts and logs: whole numbers
// below 10^15 without a fraction or exponent ("1440", "-3"), others in the
// shortest form that reads back as the same double ("0.1", "1e+20", "inf",
// "nan").
std::string numberText(double value);

// Percent-encoding of a URL component: only the unreserved characters
// (ASCII letters and digits, "-", "_", ".", "~") stay as they are; every other
// byte becomes "%" and two upper-case hexadecimal digits.
std::string percentEncoded(std::string_view text);
// A path with each name between its slashes percent-encoded; the slashes stay.
std::string percentEncodedPath(std::string_view path);

// Percent-decoding: "%" and two hexadecimal digits (either case) stand for
// that byte. Leniently, any other "%" stays as it is; strictly, such a "%" or
// an encoded zero byte (which would cut a path short) makes the text none.
std::string percentDecoded(std::string_view text);
std::optional<std::string> strictlyPercentDecoded(std::string_view text);

enum class LetterCase { Lower, Upper };
// A number in hexadecimal digits, at least `minimumDigits` of them (zeros in
// front), without prefix: hexText(255, LetterCase::Upper, 4) is "00FF".
std::string hexText(std::uint64_t value, LetterCase letters, int minimumDigits = 1);

// The text as it may reach a log or a terminal without driving it: each
// control byte (C0 but tab, DEL, and the C1 controls U+0080 to U+009F) and
// each byte that is not part of well-formed UTF-8 becomes "\x" and two
// lower-case hexadecimal digits ("\x1b", "\x00"); any other UTF-8 text, a
// backslash included, stays as it is.
std::string withControlsEscaped(std::string_view text);

// The lines of `text` wrapped to `width` as a label wraps it: at line ends,
// and between words where the next word would pass the width. A word wider
// than the width keeps a line of its own. `measure` gives a text's width.
std::vector<std::string> wrapLines(std::string_view text, double width,
                                   const std::function<double(std::string_view)>& measure);

}  // namespace base
