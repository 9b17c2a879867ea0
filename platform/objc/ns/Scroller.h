#pragma once
// NSScroller: the system's preferred scroller style.

#include "Control.h"

namespace ns {

// NSScrollerStyle.
enum ScrollerStyle : NSInteger {
  ScrollerStyleLegacy = 0,
  ScrollerStyleOverlay = 1,
};

class Scroller : public Control {
 public:
  using Control::Control;
  static NSInteger preferredScrollerStyle() { return sendToClass<"NSScroller", NSInteger, "preferredScrollerStyle">(); }

  double knobProportion() const { return send<double, "knobProportion">(); }
  void setKnobProportion(double proportion) const { send<void, "setKnobProportion:">(proportion); }
  // The part the mouse went down on (NSScrollerPart).
  NSUInteger hitPart() const { return send<NSUInteger, "hitPart">(); }
  // The rectangle of a part in the scroller's coordinates.
  base::DoubleRect rectForPart(NSUInteger part) const {
    return objc::fromNative(send<objc::NSRect, "rectForPart:">(part));
  }
};

// NSScrollerPart.
enum ScrollerPart : NSUInteger {
  ScrollerNoPart = 0,
  ScrollerDecrementPage = 1,
  ScrollerKnob = 2,
  ScrollerIncrementPage = 3,
  ScrollerDecrementLine = 4,
  ScrollerIncrementLine = 5,
  ScrollerKnobSlot = 6,
};

}  // namespace ns
