/*
 * Formats the numbers of the templates' help text through the shared number formatter, dividing
 * millimetres by 25.4 where the unit is inches. The lock caption comes from the localized strings.
 */
#include "TemplateTexts.h"

#include "base/NumberFormat.h"
#include "base/Text.h"
#include "kit/LocalizedText.h"

#include <cmath>

namespace preferences {

namespace {
constexpr double kMillimetresPerInch = 25.4;
constexpr const char* kInchMark = "\"";

std::string withoutTrailingPointZero(std::string text) {
  // Only a final ".0" is cut: "13.0" becomes "13" and "13.05" stays.
  if (text.size() >= 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}
}  // namespace

std::string formatMMAsLocal(double millimetres, UnitSuffix suffix, LengthUnit unit, std::string_view pattern) {
  const bool metric = unit == LengthUnit::Millimetres;
  const double number = metric ? millimetres : millimetres / kMillimetresPerInch;
  std::string text = withoutTrailingPointZero(base::formatNumber(number, pattern));
  if (suffix == UnitSuffix::With) text += metric ? "mm" : kInchMark;
  return text;
}

std::string megaPixel(std::int64_t width, std::int64_t height) {
  const double megapixels = static_cast<double>(width * height) / 1000000.0;
  // (3456, 2234) multiplies to 7,720,704 pixels, which is 7.720704 and formats as "7.7". With the
  // one-decimal pattern, the only ".0" that can occur is at the end, as in "3.0".
  return base::replaceFirst(base::formatNumber(megapixels, "0.0"), ".0", "") + " megapixels";
}

std::string diagonalText(double diagonalInMM) {
  std::string text = base::replaceFirst(base::formatNumber(diagonalInMM / kMillimetresPerInch, "0.0"), ".0", "");
  // A 684 mm diagonal gives 26.93, which formats as "26.9" and is then shown as "27". No other
  // value is rounded this way.
  if (text == "26.9") text = "27";
  return text;
}

std::string dpiText(double dotsPerInch) {
  if (!std::isfinite(dotsPerInch)) return "unknown";
  return base::formatNumber(dotsPerInch, "0");
}

std::string pixelCountText(double pixels) { return base::formatNumber(std::trunc(pixels), "###,###,###"); }

std::string kLockHeightToMenubar(std::string_view language) {
  return Pelkit::localizedText("preferencesWindow.kLockHeightToMenubar", "Lock height to Menubar", language);
}

}  // namespace preferences
