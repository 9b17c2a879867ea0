#pragma once
// Numbers written with a pattern and read back from text, as the class
// library does it for the windows' fields and captions.

#include <optional>
#include <string>
#include <string_view>

namespace base {

// A number written with a pattern: "0" a digit always shown, "#" a digit
// shown only when it counts, "," thousands separators in the whole part, "."
// the decimal point followed by as many decimals as the pattern has. The
// number is rounded to the pattern's last decimal (halves away from zero);
// the whole part is never cut. Zero under a pattern without "0" is written
// "0", so that a number never vanishes from a text; a pattern without a
// decimal point leaves none behind ("0.##" writes 12 as "12"). Other
// characters of the pattern are not written. Infinities and NaN are written
// "inf", "-inf" and "nan".
std::string formatNumber(double value, std::string_view pattern);

// The number at the start of a text, after blanks: an optional sign, digits
// with an optional decimal point and an optional exponent ("12", "-3.5",
// ".25", "1e3", "24 mm" gives 24). Text that begins with no number gives 0;
// so do "inf" and "nan". Numbers beyond the double range give the largest
// finite double of their sign.
double leadingNumber(std::string_view text);

// The number a text is as a whole, blanks around it aside: an optional sign,
// digits with an optional decimal point and an optional exponent ("35",
// " -1.5e2 ", "+7"), read alike in every locale. None when anything else is
// there too ("20 mm", "1,5", "0x10", "second"), for a text without digits,
// and for what is no finite double ("inf", "nan", "1e400", "1e-400").
std::optional<double> numberIn(std::string_view text);

}  // namespace base
