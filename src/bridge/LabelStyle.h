#pragma once
// How a label of the class library is shown in native text attributes: its
// alignment as a native paragraph alignment and the font it asks for.

#include <optional>
#include <string_view>

namespace AppKit {

// The label's alignment codes.
inline constexpr int kLabelAlignLeft = 1;
inline constexpr int kLabelAlignCenter = 2;
inline constexpr int kLabelAlignRight = 3;

// Native paragraph alignments.
inline constexpr long kNSTextAlignmentRight = 1;
inline constexpr long kNSTextAlignmentCenter = 2;
inline constexpr long kNSTextAlignmentNatural = 4;

// The native alignment of a label's paragraph style; nothing for a
// left-aligned label, which carries no paragraph style.
std::optional<long> nativeParagraphAlignment(int labelAlignment);

// True when the label's font name is one of the class library's system font
// names ("System", "SmallSystem", letter case ignored) rather than a font's.
bool isSystemFontName(std::string_view fontName);

// The size of the system font for a label: its own size, or the small system
// size when it asks for "SmallSystem" at size 0.
double systemFontSizeForLabel(std::string_view fontName, double fontSize, double smallSystemFontSize);

}  // namespace AppKit
