#include "bridge/NativeDrawing.h"

#include "corvane/SystemLog.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/ns/GraphicsContext.h"

#include <cairo.h>

#include <optional>
#include <vector>

// GNUstep's cairo back end draws every native context through a graphics
// state (CairoGState) that holds a cairo context (_ct) over a surface object
// (CairoSurface). A native context over a graphics object gets a surface
// object for the graphics object's picture, and the graphics object's own
// cairo context, saved for the pass: native drawing then lands in the same
// pixels, inside the same clip, and everything it changes in the cairo state
// is undone when the pass ends.

namespace bridge {
namespace {

// Whether the newer constructor exists; asked once.
std::optional<bool> isYosemite;

struct NativePass {
  cairo_t* cr;           // the graphics object's context, saved for the pass
  objc::Ref context;     // the native context made current
  bool hadCurrent;       // whether a native context was current before
};
std::vector<NativePass> passes;

cairo_surface_t* surfaceOf(id self) { return static_cast<cairo_surface_t*>(objc::ivarPointer(self, "_surface")); }

objc::NSSize surfaceSize(id self, SEL) {
  cairo_surface_t* surface = surfaceOf(self);
  return {double(cairo_image_surface_get_width(surface)), double(cairo_image_surface_get_height(surface))};
}
void keepSize(id, SEL, objc::NSSize) {}
objc::BOOL notDrawingToScreen(id, SEL) { return NO; }

// The back end's surface object for a picture (the base class leaves the
// size to its subclasses). Its dealloc lets go of the cairo surface.
Class pictureSurfaceClass() {
  static Class cls = objc::ClassBuilder("PelkitPictureSurface", "CairoSurface")
                         .method("size", &surfaceSize)
                         .method("setSize:", &keepSize)
                         .method("isDrawingToScreen", &notDrawingToScreen)
                         .build();
  return cls;
}

void* portOf(const ns::GraphicsContext& context) {
  return *isYosemite ? context.CGContext() : context.graphicsPort();
}

// Native user space -> the back end's base space (bottom-left origin over the
// whole picture), through the graphics object's own user space.
cairo_matrix_t nativeToBase(const crv::Graphics& g, const cairo_matrix_t& graphicsMatrix, bool flipped,
                            const cairo_matrix_t& deviceToBase) {
  cairo_matrix_t toGraphics;
  if (flipped) {
    cairo_matrix_init_identity(&toGraphics);
  } else {
    cairo_matrix_init(&toGraphics, 1, 0, 0, -1, 0, g.Height());
  }
  cairo_matrix_t result;
  cairo_matrix_multiply(&result, &toGraphics, &graphicsMatrix);
  cairo_matrix_multiply(&result, &result, &deviceToBase);
  return result;
}

// The native state lets go of the graphics object's cairo context now, not
// whenever its autorelease pool drains, and the graphics object gets its own
// drawing state back.
void letGo(id state, cairo_t* cr) {
  if (objc::isKindOf(state, "CairoGState") && objc::ivarPointer(state, "_ct") == cr) {
    objc::setIvarPointer(state, "_ct", nullptr);
    cairo_destroy(cr);
  }
  cairo_restore(cr);
}

}  // namespace

bool beginNSDrawing(crv::Graphics& g, DrawingOrigin origin) {
  const bool flipped = origin == DrawingOrigin::TopLeft;
  if (!isYosemite) {
    isYosemite = objc::respondsTo(objc::classObject("NSGraphicsContext"), "graphicsContextWithCGContext:flipped:");
  }

  cairo_t* cr = g.cairoContext();
  const ns::GraphicsContext current = ns::GraphicsContext::current();
  if (current && portOf(current) == cr) return false;

  cairo_surface_t* target = cairo_get_target(cr);
  if (objc::classNamed("CairoGState") == Nil || objc::classNamed("CairoSurface") == Nil) {
    crv::systemDebugLog("Pelkit.beginNSDrawing no native drawing: GNUstep's cairo back end is not loaded.");
    return false;
  }
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
    crv::systemDebugLog("Pelkit.beginNSDrawing no native drawing: the graphics draw into no picture.");
    return false;
  }

  const ns::GraphicsContext made = *isYosemite ? ns::GraphicsContext::withCGContext(cr, flipped)
                                               : ns::GraphicsContext::withGraphicsPort(cr, flipped);
  id state = made.currentGState();
  if (!objc::isKindOf(state, "CairoGState")) {
    crv::systemDebugLog("Pelkit.beginNSDrawing no native drawing: the native context has no cairo state.");
    return false;
  }

  // The back end sets the surface's device offset for its own windows; the
  // picture keeps the one it has.
  objc::Ref surface = objc::Ref::adopt(objc::allocInit(pictureSurfaceClass()));
  objc::setIvarPointer(surface.get(), "_surface", cairo_surface_reference(target));
  double offsetX = 0, offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  const int height = cairo_image_surface_get_height(target);
  ns::GraphicsState(state).setSurface(surface.get(), 0, height);
  cairo_surface_set_device_offset(target, offsetX, offsetY);

  // The state's cairo context becomes the graphics object's, set up as the
  // back end sets up its own: base space is device space turned upside down.
  cairo_matrix_t graphicsMatrix;
  cairo_get_matrix(cr, &graphicsMatrix);
  cairo_matrix_t deviceToBase;
  cairo_matrix_init(&deviceToBase, 1, 0, 0, -1, 0, height);
  cairo_save(cr);
  cairo_set_matrix(cr, &deviceToBase);
  cairo_set_line_width(cr, 1);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_new_path(cr);
  auto* ownContext = static_cast<cairo_t*>(objc::ivarPointer(state, "_ct"));
  objc::setIvarPointer(state, "_ct", cairo_reference(cr));
  if (ownContext != nullptr) cairo_destroy(ownContext);

  try {
    const cairo_matrix_t m = nativeToBase(g, graphicsMatrix, flipped, deviceToBase);
    const double concat[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    made.concat(concat);
    made.setViewIsFlipped(flipped);
    ns::GraphicsContext::saveGraphicsState();
  } catch (...) {
    letGo(state, cr);
    throw;
  }
  ns::GraphicsContext::setCurrent(made);
  passes.push_back({cr, objc::Ref::retain(made.get()), static_cast<bool>(current)});
  return true;
}

void endNSDrawing(crv::Graphics& g) {
  if (passes.empty() || passes.back().cr != g.cairoContext()) return;
  NativePass pass = std::move(passes.back());
  passes.pop_back();

  if (pass.hadCurrent) {
    ns::GraphicsContext::restoreGraphicsState();
  } else {
    // Nothing was saved for "no context"; a restore would bring back an
    // older saved one.
    ns::GraphicsContext::setCurrent(ns::GraphicsContext());
  }
  letGo(ns::GraphicsContext(pass.context.get()).currentGState(), pass.cr);
}

}  // namespace bridge
