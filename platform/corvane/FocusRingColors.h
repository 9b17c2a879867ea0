#pragma once
// The keyboard focus ring's two colours: its band, in the system's focus
// colour where that reads against what lies round the ring (else black or
// white, whichever reads better there), and the thin line inside the band, of
// the band's opposite lightness, so that the ring also shows against what it
// surrounds (a button's bezel, a selected tile's accent fill).

#include "PackedColor.h"

namespace crv {

struct FocusRingColors {
  Color band, line;
  friend bool operator==(const FocusRingColors&, const FocusRingColors&) = default;
};

// The line inside the band: white along a dark band, black along a light one.
Color focusRingLineColor(Color band);

// `system` is the system's focus colour (drawn opaque: a translucent one
// would fade into what it marks), `behind` what lies just outside the ring.
FocusRingColors focusRingColors(Color system, Color behind);

}  // namespace crv
