#include "ViewDrawing.h"

#include "Picture.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/BitmapImageRep.h"
#include "objc/ns/GraphicsContext.h"

#include <cairo.h>

namespace crv {

bool drawPictureInView(const Picture& picture, const base::DoubleRect& bounds, PictureDrawing drawing) {
  const ns::GraphicsContext context = ns::GraphicsContext::current();
  if (!context || !context.respondsTo("currentGState")) return false;
  id state = context.currentGState();
  if (!objc::isKindOf(state, "CairoGState")) return false;
  auto* cr = static_cast<cairo_t*>(objc::ivarPointer(state, "_ct"));
  if (cr == nullptr) return false;
  // The back end keeps the view's transformation apart from the cairo
  // context and applies it to each drawing operation, as here.
  const ns::AffineTransformStruct ctm = context.currentCTM().transformStruct();
  cairo_matrix_t toView;
  cairo_matrix_init(&toView, ctm.m11, ctm.m12, ctm.m21, ctm.m22, ctm.tX, ctm.tY);
  cairo_save(cr);
  cairo_transform(cr, &toView);
  cairo_set_source_surface(cr, picture.surface(), bounds.x(), bounds.y());
  cairo_set_operator(cr, drawing == PictureDrawing::Replacing ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
  cairo_fill(cr);
  cairo_restore(cr);
  return true;
}

void putPictureInView(const Picture& picture, const base::DoubleRect& bounds, PictureDrawing drawing) {
  if (drawPictureInView(picture, bounds, drawing)) return;
  objc::Ref bitmap = picture.nativeBitmap();
  ns::BitmapImageRep(bitmap.get())
      .drawInRect(bounds, drawing == PictureDrawing::Replacing ? ns::CompositeCopy : ns::CompositeSourceOver, 1.0);
}

}  // namespace crv
