#pragma once
// NSGraphicsContext: where native drawing goes at the moment.

#include "AffineTransform.h"
#include "Object.h"

namespace ns {

// NSCompositingOperation values the program draws with.
enum CompositingOperation : NSUInteger {
  CompositeCopy = 1,
  CompositeSourceOver = 2,
  CompositeSourceAtop = 5,
};

class GraphicsContext : public Object {
 public:
  using Object::Object;
  // The context drawing goes to now (nil outside drawing).
  static GraphicsContext current() {
    return GraphicsContext(sendToClass<"NSGraphicsContext", id, "currentContext">());
  }
  // The back end's graphics state (GNUstep's GSGState; nil where the context
  // has none).
  id currentGState() const { return send<id, "currentGState">(); }
  // Saves and restores the graphics state around a change (DPSgsave and
  // DPSgrestore).
  void saveGState() const { send<void, "DPSgsave">(); }
  void restoreGState() const { send<void, "DPSgrestore">(); }
  // Makes the graphics state numbered `state` (a window's, NSWindow gState)
  // the current one.
  void setGState(NSInteger state) const { send<void, "DPSsetgstate:">(state); }
  // The current transformation matrix, which the back end keeps apart from
  // its drawing surface.
  AffineTransform currentCTM() const { return AffineTransform(send<id, "GSCurrentCTM">()); }
  // Composites the current colour over `rect` with `operation` (GNUstep's
  // Display PostScript operator).
  void compositeRect(const base::DoubleRect& rect, CompositingOperation operation) const {
    send<void, "DPScompositerect:::::">(rect.x(), rect.y(), rect.width(), rect.height(), NSUInteger{operation});
  }
  // How later fills combine with what is drawn already.
  void setCompositingOperation(CompositingOperation operation) const {
    send<void, "setCompositingOperation:">(NSUInteger{operation});
  }
};

}  // namespace ns
