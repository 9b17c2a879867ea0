#include "SystemColors.h"

#include "objc/Ref.h"
#include "objc/ns/Color.h"

#include <algorithm>
#include <cmath>

namespace crv {
namespace {

std::uint8_t toByte(double fraction) { return static_cast<std::uint8_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * 255)); }

}  // namespace

Color HighlightColor() {
  objc::AutoreleasePool pool;
  const ns::Color rgb = ns::Color::selectedTextBackgroundColor().usingColorSpaceName("NSCalibratedRGBColorSpace");
  if (!rgb) return kBlack;
  const ns::RGBA c = rgb.components();
  return Color{toByte(c.red), toByte(c.green), toByte(c.blue), static_cast<std::uint8_t>(255 - toByte(c.alpha))};
}

}  // namespace crv
