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
  // Makes `context` the one drawing goes to (nil: none).
  static void setCurrent(GraphicsContext context) {
    sendToClass<"NSGraphicsContext", void, "setCurrentContext:">(context.get());
  }
  // Saves the current context's state (and the context itself), and brings
  // the last saved back.
  static void saveGraphicsState() { sendToClass<"NSGraphicsContext", void, "saveGraphicsState">(); }
  static void restoreGraphicsState() { sendToClass<"NSGraphicsContext", void, "restoreGraphicsState">(); }
  // A context drawing into a native drawing port (a cairo context here),
  // autoreleased. The first is the older system's name, the second the newer
  // one's (answered only where the class has it: check respondsTo first).
  static GraphicsContext withGraphicsPort(void* port, bool flipped) {
    return GraphicsContext(
        sendToClass<"NSGraphicsContext", id, "graphicsContextWithGraphicsPort:flipped:">(port, objc::toBOOL(flipped)));
  }
  static GraphicsContext withCGContext(void* port, bool flipped) {
    return GraphicsContext(
        sendToClass<"NSGraphicsContext", id, "graphicsContextWithCGContext:flipped:">(port, objc::toBOOL(flipped)));
  }
  // The native drawing port, by the older and the newer system's name.
  void* graphicsPort() const { return send<void*, "graphicsPort">(); }
  void* CGContext() const { return send<void*, "CGContext">(); }
  // Multiplies the current transformation by the matrix a b c d tx ty
  // (Display PostScript's concat).
  void concat(const double* matrix) const { send<void, "DPSconcat:">(matrix); }
  // Whether the view drawn now counts y downwards (GNUstep's own).
  void setViewIsFlipped(bool flipped) const { send<void, "GSWSetViewIsFlipped:">(objc::toBOOL(flipped)); }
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

// The cairo back end's graphics state (CairoGState).
class GraphicsState : public Object {
 public:
  using Object::Object;
  // Draws into `surface` (a CairoSurface) from now on, with its origin at x,
  // y of the device.
  void setSurface(id surface, int x, int y) const { send<void, "GSSetSurface:::">(surface, x, y); }
};

}  // namespace ns
