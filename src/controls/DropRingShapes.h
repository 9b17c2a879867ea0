#pragma once
// What the drop highlight draws, apart from any graphics: the ring's outline
// and the glow's concentric rings. Pure.

#include "corvane/PackedColor.h"

#include <vector>

namespace controls {

inline constexpr double kDropRingPen = 2;
inline constexpr double kGlowPen = 10;

struct RingOutline {
  double left = 0, top = 0, width = 0, height = 0;
  bool rounded = false;  // corners of arc `cornerRadius` when true, square otherwise
  friend bool operator==(const RingOutline&, const RingOutline&) = default;
};

// The 2-point outline of a width by height ring, `inset` from every edge.
RingOutline ringOutline(double width, double height, double inset, double cornerRadius);

struct GlowRing {
  crv::Color color;
  double diameter = 0;
  friend bool operator==(const GlowRing&, const GlowRing&) = default;
};

// The glow of a width by height ring in the highlight colour: circle
// outlines centred on the ring, from half the outer size (almost opaque) out
// to the diagonal's length (mostly transparent), each 10 points wider than
// the one before; then a filled centre of the inner size in the inner colour.
struct GlowPlan {
  std::vector<GlowRing> rings;
  double innerDiameter = 0;
  crv::Color innerColor;
};

GlowPlan glowPlan(double width, double height, crv::Color highlight);

}  // namespace controls
