#include "ViewDrawing.h"

#include "Graphics.h"
#include "Picture.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/BitmapImageRep.h"
#include "objc/ns/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>

namespace crv {
namespace {

// The cairo context the view draws through, set to the view's coordinates
// (saved: restore it after), or none where the context is not a cairo one.
cairo_t* viewContext() {
  const ns::GraphicsContext context = ns::GraphicsContext::current();
  if (!context || !context.respondsTo("currentGState")) return nullptr;
  id state = context.currentGState();
  if (!objc::isKindOf(state, "CairoGState")) return nullptr;
  auto* cr = static_cast<cairo_t*>(objc::ivarPointer(state, "_ct"));
  if (cr == nullptr) return nullptr;
  // The back end keeps the view's transformation apart from the cairo
  // context and applies it to each drawing operation, as here.
  const ns::AffineTransformStruct ctm = context.currentCTM().transformStruct();
  cairo_matrix_t toView;
  cairo_matrix_init(&toView, ctm.m11, ctm.m12, ctm.m21, ctm.m22, ctm.tX, ctm.tY);
  cairo_save(cr);
  cairo_transform(cr, &toView);
  return cr;
}

cairo_operator_t operatorFor(PictureDrawing drawing) {
  return drawing == PictureDrawing::Replacing ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER;
}

}  // namespace

bool drawPictureInView(const Picture& picture, const base::DoubleRect& bounds, PictureDrawing drawing) {
  cairo_t* cr = viewContext();
  if (cr == nullptr) return false;
  cairo_set_source_surface(cr, picture.surface(), bounds.x(), bounds.y());
  cairo_set_operator(cr, operatorFor(drawing));
  cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
  cairo_fill(cr);
  cairo_restore(cr);
  return true;
}

void putColorInView(Color color, const base::DoubleRect& bounds, PictureDrawing drawing) {
  if (cairo_t* cr = viewContext()) {
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.opacity());
    cairo_set_operator(cr, operatorFor(drawing));
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  Picture filled(std::max(1, static_cast<int>(bounds.width())), std::max(1, static_cast<int>(bounds.height())));
  filled.graphics().setDrawingColor(color);
  filled.graphics().FillRectangle(0, 0, bounds.width(), bounds.height());
  putPictureInView(filled, bounds, drawing);
}

void putPictureInView(const Picture& picture, const base::DoubleRect& bounds, PictureDrawing drawing) {
  if (drawPictureInView(picture, bounds, drawing)) return;
  const int width = static_cast<int>(bounds.width()), height = static_cast<int>(bounds.height());
  if (width < picture.Width() || height < picture.Height()) {
    // The native bitmap would be scaled into the rectangle: only its part.
    Picture part(std::max(1, std::min(width, picture.Width())), std::max(1, std::min(height, picture.Height())));
    part.graphics().DrawPicture(picture, 0, 0);
    putPictureInView(part, bounds, drawing);
    return;
  }
  objc::Ref bitmap = picture.nativeBitmap();
  ns::BitmapImageRep(bitmap.get())
      .drawInRect(bounds, drawing == PictureDrawing::Replacing ? ns::CompositeCopy : ns::CompositeSourceOver, 1.0);
}

}  // namespace crv
