/*
 * Turns the class library's values into AppKit ones for the native controls. Views are made from a
 * class given directly or looked up by name. Colours become calibrated RGB, and fonts and
 * alignments are mapped by the rules below.
 */
#include "NativeControlViews.h"

#include "base/Text.h"
#include "objc/NativeGeometry.h"
#include "objc/ns/Color.h"
#include "objc/ns/Font.h"
#include "objc/ns/View.h"

namespace crv {
namespace {

// These are the native alignment codes the switch returns; Default falls through to natural.
constexpr long kNSTextAlignmentLeft = 0;
constexpr long kNSTextAlignmentRight = 1;
constexpr long kNSTextAlignmentCenter = 2;
constexpr long kNSTextAlignmentNatural = 4;

bool namesEqual(const std::string& a, const char* b) { return base::equals(a, b, base::CaseSensitivity::Insensitive); }

}  // namespace

objc::Ref makeNativeView(Class cls, const base::IntRect& bounds) {
  return ns::View::make(bounds.toType<double>(), cls);
}

objc::Ref makeNativeView(const char* className, const base::IntRect& bounds) {
  return makeNativeView(objc::classNamed(className), bounds);
}

id nativeColor(Color c) {
  // Each channel is scaled from 0–255 to 0–1, so 255 gives 1.0 and 128 about 0.502; alpha comes
  // from opacity().
  return ns::Color::calibratedRGB({c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.opacity()}).get();
}

id nativeFont(const std::string& name, double size, bool bold) {
  const bool small = namesEqual(name, "SmallSystem");
  // A font is looked up by name only when the name is neither system name; a size of 0 or less
  // asks for it at the system size, and when no such font exists the system font below is used.
  if (!name.empty() && !small && !namesEqual(name, "System")) {
    if (const auto font = ns::Font::named(name, size > 0 ? size : ns::Font::systemFontSize())) return font.get();
  }
  // Only "SmallSystem" takes the small size, so ("SmallSystem", 0) gives the small system font.
  if (size <= 0) size = small ? ns::Font::smallSystemFontSize() : ns::Font::systemFontSize();
  return (bold ? ns::Font::boldSystem(size) : ns::Font::system(size)).get();
}

long nativeAlignment(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left:
      return kNSTextAlignmentLeft;
    case TextAlignment::Center:
      return kNSTextAlignmentCenter;
    case TextAlignment::Right:
      return kNSTextAlignmentRight;
    case TextAlignment::Default:
      break;
  }
  return kNSTextAlignmentNatural;
}

}  // namespace crv
