/*
 * Checks the text helpers with tables of input and expected output. Case-insensitive comparing,
 * searching and replacing fold only ASCII letters, and trimming removes only ASCII blanks.
 * numberText keeps every significant digit a double needs and switches to an exponent from 1e15.
 * hexText pads to a minimum width but never cuts. withControlsEscaped turns control bytes and
 * invalid UTF-8 into \xNN and keeps valid characters. Percent encoding escapes all but unreserved
 * bytes; of its two decoders, the lenient one keeps bad sequences and the strict one refuses them.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>

using namespace base;

TEST(base_text, comparisons_with_and_without_case) {
  constexpr auto kSame = CaseSensitivity::Sensitive;
  constexpr auto kFree = CaseSensitivity::Insensitive;
  struct Case {
    std::string_view a, b;
    CaseSensitivity sensitivity;
    bool equal, aStartsWithB;
  };
  // "[" and "{", like "@" and "`", differ by the same 0x20 bit as an upper- and lower-case letter.
  // Folding by that bit alone would equate them, so only A-Z and a-z are folded.
  const Case cases[] = {
      {"System", "system", kFree, true, true},
      {"System", "system", kSame, false, false},
      {"SmallSystem", "smallsys", kFree, false, true},
      {"abc", "abcd", kFree, false, false},
      {"", "", kSame, true, true},
      {"x", "", kFree, false, true},
      {"[", "{", kFree, false, false},  // not letters: never folded together
      {"@", "`", kFree, false, false},
      {"\xC3\x84", "\xC3\xA4", kFree, false, false},  // Ä and ä: ASCII letters only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equals(c.a, c.b, c.sensitivity), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(startsWith(c.a, c.b, c.sensitivity), c.aStartsWithB) << c.a << " / " << c.b;
  }
}

TEST(base_text, finding_and_replacing_the_first_occurrence) {
  constexpr auto kFree = CaseSensitivity::Insensitive;
  struct Case {
    std::string_view text, part, replacement;
    CaseSensitivity sensitivity;
    std::string expected;
  };
  // An empty part never matches in replaceFirst, and the text comes back unchanged, although find
  // with an empty part returns 0.
  const Case cases[] = {
      {"About <appName>", "<appName>", "Skelby", CaseSensitivity::Sensitive, "About Skelby"},
      {"<x> and <x>", "<x>", "1", CaseSensitivity::Sensitive, "1 and <x>"},
      {"About <APPNAME>", "<appName>", "Skelby", CaseSensitivity::Sensitive, "About <APPNAME>"},
      {"NSImageNameComputer", "imagename", "", kFree, "NSComputer"},
      {"text", "", "never", kFree, "text"},
      {"", "x", "y", kFree, ""},
      {"aXa", "x", "yy", kFree, "ayya"},
      {"\xC3\x9C" "ber", "<appName>", "Skelby", CaseSensitivity::Sensitive, "\xC3\x9C" "ber"},  // Über, no placeholder
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replaceFirst(c.text, c.part, c.replacement, c.sensitivity), c.expected) << c.text;
  }
  // find returns a byte offset, or npos when the part is longer than the text.
  EXPECT_EQ(find("abcABC", "ABC", CaseSensitivity::Sensitive), 3u);
  EXPECT_EQ(find("abcABC", "ABC", kFree), 0u);
  EXPECT_EQ(find("abc", "abcd", kFree), std::string_view::npos);
  EXPECT_EQ(find("abc", "", kFree), 0u);
  // Digits, spaces and non-ASCII bytes are left as they are.
  EXPECT_EQ(toLowerAscii("MiXeD 42 \xC3\x84"), "mixed 42 \xC3\x84");
}

TEST(base_text, trimming_blanks) {
  // \v and \f count as blanks; the two bytes of a no-break space do not, so they stay.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  a b \t\r\n", "a b"}, {"\v\fx\f", "x"}, {"   ", ""}, {"", ""}, {"x", "x"}, {"\xC2\xA0x", "\xC2\xA0x"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(trimWhitespace(text), expected) << text;
}

TEST(base_text, numbers_as_the_program_shows_them) {
  // -0.0 prints as "0", without a sign, and 0.1 + 0.2 shows all 17 digits that tell it from 0.3.
  const std::pair<double, std::string> cases[] = {
      {1440, "1440"},
      {-3, "-3"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {1234567.5, "1234567.5"},  // more than six significant digits are kept
      {0.1 + 0.2, "0.30000000000000004"},
      {59.94, "59.94"},
      {999999999999999, "999999999999999"},
      {1e15, "1e+15"},
      {1e20, "1e+20"},
      {1e-7, "1e-07"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(numberText(value), expected);
}

TEST(base_text, hexadecimal_digits) {
  EXPECT_EQ(hexText(0x610, LetterCase::Lower), "610");
  EXPECT_EQ(hexText(0xAE2F, LetterCase::Lower), "ae2f");
  EXPECT_EQ(hexText(0xAE2F, LetterCase::Upper), "AE2F");
  EXPECT_EQ(hexText(0xFF, LetterCase::Upper, 8), "000000FF");
  EXPECT_EQ(hexText(0, LetterCase::Upper), "0");
  // The width is only a minimum: with width 2 all nine digits remain, and zero gives a single "0".
  EXPECT_EQ(hexText(0x123456789, LetterCase::Upper, 2), "123456789");
  EXPECT_EQ(hexText(~0ULL, LetterCase::Lower), "ffffffffffffffff");
}

// What another program writes reaches the log and the terminal: a terminal's
// escape sequences, a NUL that cut the line short, bytes that are no text.
TEST(base_text, control_bytes_and_bytes_of_no_character_are_escaped_and_text_kept) {
  using namespace std::string_view_literals;
  // Tab and backslash pass through unchanged. Other C0 bytes, CR and LF included, and DEL, C1
  // controls in UTF-8 and every byte of a malformed or overlong sequence or a surrogate become
  // lowercase \xNN. Well-formed multibyte characters stay as they are.
  const struct {
    const char* what;
    std::string_view text;
    const char* shown;
  } cases[] = {
      {"plain text", "GLib-GIO-WARNING: no proxy", "GLib-GIO-WARNING: no proxy"},
      {"a tab and a backslash", "a\tb\\c", "a\tb\\c"},
      {"a colour sequence", "\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"a title sequence ended by BEL", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"a NUL in the middle", "before\0after"sv, "before\\x00after"},
      {"line ends and DEL", "a\r\nb\x7f", "a\\x0d\\x0ab\\x7f"},
      {"other scripts and symbols", "Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5 \xF0\x9F\x93\xB7 \xC2\xA0",
       "Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5 \xF0\x9F\x93\xB7 \xC2\xA0"},
      {"a C1 control sequence introducer", "\xC2\x9B" "31m", "\\xc2\\x9b" "31m"},
      {"a stray continuation byte and a Latin-1 byte", "\x80x\xE9", "\\x80x\\xe9"},
      {"a character cut short at the end", "ab\xE6\x97", "ab\\xe6\\x97"},
      {"an overlong slash and a surrogate", "\xC0\xAF\xED\xA0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"nothing", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(withControlsEscaped(c.text), c.shown) << c.what;
}

TEST(base_text, percent_encoding_keeps_only_unreserved_characters) {
  // Unreserved means ASCII letters, digits and -_.~. Every other byte, each byte of a UTF-8
  // character included, becomes %XX in upper-case hex.
  EXPECT_EQ(percentEncoded("AZaz09-_.~"), "AZaz09-_.~");
  EXPECT_EQ(percentEncoded("%#/ "), "%25%23%2F%20");
  EXPECT_EQ(percentEncoded("a&b=c\n?\xC3\xBC"), "a%26b%3Dc%0A%3F%C3%BC");  // every byte of ü
  EXPECT_EQ(percentEncoded(std::string_view("\0\x7F\xFF", 3)), "%00%7F%FF");
  EXPECT_EQ(percentEncoded(""), "");
  // The path form keeps each slash, doubled or trailing, and escapes the rest the same way.
  EXPECT_EQ(percentEncodedPath("/home/ann/my file%.txt"), "/home/ann/my%20file%25.txt");
  EXPECT_EQ(percentEncodedPath("a//b/"), "a//b/");
}

TEST(base_text, percent_decoding_leniently_and_strictly) {
  // The lenient decoder copies a % that is not followed by two hex digits as it stands and goes
  // on, so "%%41" gives "%A". The strict one returns nullopt for any such %, and also for %00.
  const struct {
    std::string_view encoded;
    std::string_view lenient;
    std::optional<std::string_view> strict;
  } cases[] = {
      {"b%20c%2fd%2F", "b c/d/", "b c/d/"},
      {"%C3%BC", "\xC3\xBC", "\xC3\xBC"},
      {"", "", ""},
      {"100%", "100%", std::nullopt},     // "%" at the end
      {"a%2", "a%2", std::nullopt},       // one digit before the end
      {"%41%", "A%", std::nullopt},
      {"%zz%4g", "%zz%4g", std::nullopt},  // not hexadecimal
      {"%%41", "%A", std::nullopt},
      {std::string_view("a%00b"), std::string_view("a\0b", 3), std::nullopt},  // a zero byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percentDecoded(c.encoded), c.lenient) << c.encoded;
    EXPECT_EQ(strictlyPercentDecoded(c.encoded), c.strict) << c.encoded;
  }
  const std::string_view path = "/a/\xC3\xA9 \"q\"%";
  // Encoding a path and decoding it leniently gives the path back, its trailing % included.
  EXPECT_EQ(percentDecoded(percentEncodedPath(path)), path);
}
