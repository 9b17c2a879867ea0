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
};

}  // namespace ns
