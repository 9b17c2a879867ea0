#include "DrawingMemory.h"

#include "objc/ClassBuilder.h"
#include "objc/ns/Application.h"
#include "objc/ns/GraphicsContext.h"
#include "objc/ns/Window.h"

#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <set>

namespace crv {
namespace {

// cairo counts a surface's shared copy idle once the surface has been
// flushed, without drawing through the copy, more often than it was drawn
// through (plus five): a launch draws through it a few hundred times at most.
constexpr int kFlushesToIdle = 4096;

// Large enough to be cut from a shared pool.
constexpr int kSmallSide = 16;

// The X surfaces behind a window's graphics state: GNUstep's back buffer and
// the window's own (an image cache's window has the same two).
void collectSurfaces(id state, std::set<cairo_surface_t*>& surfaces) {
  if (state == nil || !objc::isKindOf(state, "CairoGState")) return;
  id surfaceObject = static_cast<id>(objc::ivarPointer(state, "_surface"));
  if (surfaceObject == nil) return;
  for (const char* ivar : {"_surface", "_windowSurface"}) {
    if (!objc::hasIvar(surfaceObject, ivar)) continue;
    auto* surface = static_cast<cairo_surface_t*>(objc::ivarPointer(surfaceObject, ivar));
    if (surface != nullptr && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_XLIB) surfaces.insert(surface);
  }
}

std::set<cairo_surface_t*> windowSurfaces(const ns::GraphicsContext& context) {
  std::set<cairo_surface_t*> surfaces;
  context.saveGState();
  for (id window : ns::Application::shared().windows()) {
    const auto state = ns::Window(window).gState();
    if (state <= 0) continue;  // not made yet
    context.setGState(state);
    collectSurfaces(context.currentGState(), surfaces);
  }
  context.restoreGState();
  return surfaces;
}

}  // namespace

void releaseIdleDrawingMemory() {
  const ns::GraphicsContext context = ns::GraphicsContext::current();
  if (!context || !context.respondsTo("currentGState")) return;
  const std::set<cairo_surface_t*> surfaces = windowSurfaces(context);
  if (surfaces.empty()) return;
  Display* display = cairo_xlib_surface_get_display(*surfaces.begin());
  // Whatever a copy still holds goes to its window first; once the X server
  // has done with every copy, cairo frees a discarded one at once rather
  // than queueing it until the server is done.
  for (cairo_surface_t* surface : surfaces) cairo_surface_flush(surface);
  XSync(display, False);
  for (cairo_surface_t* surface : surfaces) {
    for (int i = 0; i < kFlushesToIdle; ++i) cairo_surface_flush(surface);
  }
  // Pieces of the pools that uploads left queued are taken back only when
  // the next piece is handed out, and a pool that nothing uses is given back
  // when a piece is, once the X server has attached it: one small picture,
  // made and dropped (its pool too, should it need a new one).
  XSync(display, False);
  cairo_surface_t* small =
      cairo_surface_create_similar_image(*surfaces.begin(), CAIRO_FORMAT_ARGB32, kSmallSide, kSmallSide);
  XSync(display, False);
  cairo_surface_destroy(small);
}

}  // namespace crv
