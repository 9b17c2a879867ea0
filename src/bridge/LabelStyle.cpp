#include "bridge/LabelStyle.h"

#include "bridge/TextUtilities.h"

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
      return kNSTextAlignmentNatural;
  }
}

bool isSystemFontName(std::string_view fontName) {
  return bridge::equalsIgnoringCase(fontName, "System") || bridge::equalsIgnoringCase(fontName, "SmallSystem");
}

double systemFontSizeForLabel(std::string_view fontName, double fontSize, double smallSystemFontSize) {
  if (fontSize == 0 && bridge::equalsIgnoringCase(fontName, "SmallSystem")) return smallSystemFontSize;
  return fontSize;
}

}  // namespace AppKit
