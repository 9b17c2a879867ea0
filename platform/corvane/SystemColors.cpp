#include "SystemColors.h"

#include "objc/Ref.h"
#include "objc/ns/Color.h"

#include <algorithm>
#include <cmath>

namespace crv {
namespace {

std::uint8_t toByte(double fraction) { return static_cast<std::uint8_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * 255)); }

// A system colour in the class library's form; black where it has no RGB form.
Color fromSystem(const ns::Color& color) {
  const ns::Color rgb = color.usingColorSpaceName("NSCalibratedRGBColorSpace");
  if (!rgb) return kBlack;
  const ns::RGBA c = rgb.components();
  return Color{toByte(c.red), toByte(c.green), toByte(c.blue), static_cast<std::uint8_t>(255 - toByte(c.alpha))};
}

}  // namespace

Color HighlightColor() {
  objc::AutoreleasePool pool;
  return fromSystem(ns::Color::selectedTextBackgroundColor());
}

Color FocusRingColor() {
  objc::AutoreleasePool pool;
  return fromSystem(ns::Color::keyboardFocusIndicatorColor());
}

}  // namespace crv
