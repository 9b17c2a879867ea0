/*
 * Computes what the drop highlight draws as plain numbers. The outline is shrunk by half the pen
 * so a stroke of that pen stays within the given size. The glow blends the highlight colour
 * between two alpha values over circles stepped from half the diagonal out to the whole diagonal.
 */
#include "DropRingShapes.h"

#include "kit/Formatting.h"

#include <cstdint>

namespace controls {
namespace {

constexpr std::uint8_t kInnerTransparency = 10;
constexpr std::uint8_t kOuterTransparency = 178;
constexpr double kRingSpacing = 10;

std::uint8_t blend(std::uint8_t outer, std::uint8_t inner, double t) {
  // Truncates toward zero: for example, outer 178, inner 10 and t = 0.5 give 94.
  return static_cast<std::uint8_t>(outer * t + inner * (1 - t));
}

}  // namespace

RingOutline ringOutline(double width, double height, double inset, double cornerRadius) {
  // For example, width 100 and inset 3 give left 1 + 3 = 4 and width 100 − (2 + 6) = 92.
  return {kDropRingPen / 2 + inset, kDropRingPen / 2 + inset, width - (kDropRingPen + inset + inset),
          height - (kDropRingPen + inset + inset), cornerRadius > 0};
}

GlowPlan glowPlan(double width, double height, crv::Color highlight) {
  // Twice the centre-to-corner distance, which is the diagonal.
  const double outer = Pelkit::pointDistance(width / 2, height / 2, 0, 0) * 2;
  const double inner = outer / 2;
  crv::Color innerColor = highlight, outerColor = highlight;
  innerColor.alpha = kInnerTransparency;
  outerColor.alpha = kOuterTransparency;

  GlowPlan plan;
  plan.innerDiameter = inner;
  plan.innerColor = innerColor;
  // A ring with no size still draws once: the step is then infinite.
  const double step = 1 / ((outer - inner) / kRingSpacing);
  // t = 0 gives the inner size and alpha 10, and t = 1 the diagonal and alpha 178. A 60 by 80 ring
  // has diagonal 100, so the step is 10 / 50 = 0.2 and the diameters run 50, 60, and so on.
  for (double t = 0; t <= 1; t += step) {
    const crv::Color color{blend(outerColor.red, innerColor.red, t), blend(outerColor.green, innerColor.green, t),
                           blend(outerColor.blue, innerColor.blue, t), blend(outerColor.alpha, innerColor.alpha, t)};
    plan.rings.push_back({color, t * outer + (1 - t) * inner});
  }
  return plan;
}

}  // namespace controls
