#include "NumberFormat.h"

#include "Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace base {
namespace {

std::string withThousands(const std::string& digits) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string formatNumber(double value, std::string_view pattern) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const auto point = pattern.find('.');
  const std::string_view integerPattern = pattern.substr(0, point);
  const std::string_view decimalPattern = point == std::string_view::npos ? std::string_view{} : pattern.substr(point + 1);
  int decimals = 0;
  for (char c : decimalPattern) decimals += (c == '0' || c == '#') ? 1 : 0;
  std::size_t minimumDigits = 0;
  for (char c : integerPattern) minimumDigits += c == '0' ? 1 : 0;
  const bool thousands = integerPattern.find(',') != std::string_view::npos;

  // Halves round away from zero, as a written number is expected to (2.5 s
  // reads "3 s"); printf alone would round them to the even digit. At
  // magnitudes where the scaled number leaves the double range it has no
  // fraction left to round.
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::round(std::fabs(value) * scale) / scale;
  const double magnitude = std::isfinite(scaled) ? scaled : std::fabs(value);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
  std::string text = buffer;
  const auto dot = text.find('.');
  std::string digits = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  // A "#" decimal shows only a digit that counts: trailing zeros under "#" go.
  std::string decimalSymbols;
  for (char c : decimalPattern) {
    if (c == '0' || c == '#') decimalSymbols += c;
  }
  while (!fraction.empty() && decimalSymbols[fraction.size() - 1] == '#' && fraction.back() == '0') fraction.pop_back();

  if (digits == "0" && minimumDigits == 0 && !fraction.empty()) digits.clear();
  if (digits.size() < minimumDigits) digits.insert(0, minimumDigits - digits.size(), '0');
  if (thousands) digits = withThousands(digits);
  if (digits.empty() && fraction.empty()) digits.push_back('0');

  std::string result;
  if (value < 0 && magnitude != 0) result += '-';
  result += digits;
  if (!fraction.empty()) {
    result += '.';
    result += fraction;
  }
  return result;
}

double leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digitsStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  bool anyDigit = i > digitsStart;
  if (i < text.size() && text[i] == '.') {
    ++i;
    const std::size_t fractionStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    anyDigit = anyDigit || i > fractionStart;
  }
  if (!anyDigit) return 0;
  // An exponent counts only with digits after it ("1e" reads as 1).
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  std::string_view number = text.substr(start, i - start);
  const bool negative = !number.empty() && number.front() == '-';
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Beyond the range: too large, or (with a negative exponent) too close
    // to zero to tell from it.
    const auto exponent = number.find_first_of("eE");
    const bool tiny = exponent != std::string_view::npos && number.find('-', exponent) != std::string_view::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::max();
  } else if (error != std::errc{}) {
    return 0;
  }
  return negative ? -value : value;
}

std::optional<double> numberIn(std::string_view text) {
  text = trimWhitespace(text);
  // from_chars takes no "+", and would read "+-3" as -3 once it is gone.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

}  // namespace base
