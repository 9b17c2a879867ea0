/*
 * Maps a label's alignment code and font name to the native paragraph alignment and font size used
 * to show its text.
 */
#include "bridge/LabelStyle.h"

#include "base/Text.h"

namespace AppKit {

std::optional<long> nativeParagraphAlignment(int labelAlignment) {
  switch (labelAlignment) {
    case kLabelAlignLeft:
      return std::nullopt;
    case kLabelAlignCenter:
      return kNSTextAlignmentCenter;
    case kLabelAlignRight:
      return kNSTextAlignmentRight;
    default:
      // Any other code, 0 included, falls back to natural alignment.
      return kNSTextAlignmentNatural;
  }
}

bool isSystemFontName(std::string_view fontName) {
  return base::equals(fontName, "System", base::CaseSensitivity::Insensitive) ||
         base::equals(fontName, "SmallSystem", base::CaseSensitivity::Insensitive);
}

double systemFontSizeForLabel(std::string_view fontName, double fontSize, double smallSystemFontSize) {
  // Only a "SmallSystem" size of 0 is replaced: ("smallsystem", 0, 11) gives 11, while ("System",
  // 0, 11) stays 0.
  if (fontSize == 0 && base::equals(fontName, "SmallSystem", base::CaseSensitivity::Insensitive)) return smallSystemFontSize;
  return fontSize;
}

}  // namespace AppKit
