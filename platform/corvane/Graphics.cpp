/*
 * Keeps the drawing state in members and turns each shape, text or picture into cairo calls on the
 * given context. Colour, pen size, transparency and font reach cairo only when something is drawn;
 * anti-aliasing and blend mode are set on the context at once. Private helpers build a shape's
 * cairo path, and fill() or stroke() then paint it with the colour, whose alpha includes the
 * overall transparency. The constructor makes one cairo save and each SaveState makes one more, so
 * the destructor undoes every unmatched SaveState and then the constructor's save, returning the
 * context as it was received.
 */
#include "Graphics.h"

#include "Picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace crv {
namespace {

// The final return covers a value outside the listed cases, which then draws as Normal.
cairo_operator_t operatorFor(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::XOR: return CAIRO_OPERATOR_XOR;
    case BlendMode::PlusDarker: return CAIRO_OPERATOR_DARKEN;  // cairo has no plus-darker
    case BlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
  }
  return CAIRO_OPERATOR_OVER;
}

}  // namespace

Graphics::Graphics(_cairo* context, int width, int height) : cr_(context), width_(width), height_(height) {
  // Balanced by the destructor's last restore, so clips, operators and fonts set through this
  // object don't outlive it on the context.
  cairo_save(cr_);
}

Graphics::~Graphics() {
  // One restore for each SaveState still open, counted by the saved blend modes.
  for (std::size_t i = 0; i < savedBlends_.size(); ++i) cairo_restore(cr_);
  cairo_restore(cr_);
}

// Clamped so the alpha factor in setSource stays between 0 and 1: 150 becomes 100, which is
// invisible.
void Graphics::setTransparency(double percent) { transparency_ = std::clamp(percent, 0.0, 100.0); }

void Graphics::setAntiAlias(bool on) {
  antiAlias_ = on;
  cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Graphics::setBlendMode(BlendMode mode) {
  blend_ = mode;
  // The operator stays on the context and affects every later fill, stroke, text and picture until
  // changed or restored.
  cairo_set_operator(cr_, operatorFor(mode));
}

void Graphics::setSource(Color color) const {
  // The colour's own opacity times what the transparency leaves: opacity() 0.5 at transparency 40
  // gives 0.5 × 0.6 = 0.3.
  const double alpha = color.opacity() * (1.0 - transparency_ / 100.0);
  cairo_set_source_rgba(cr_, color.red / 255.0, color.green / 255.0, color.blue / 255.0, alpha);
}

void Graphics::fill() {
  setSource(color_);
  // cairo_fill consumes the path, so the next shape starts from an empty one.
  cairo_fill(cr_);
}

void Graphics::stroke() {
  setSource(color_);
  // The width is set at each stroke, so a pen size change takes effect on the next line or frame.
  cairo_set_line_width(cr_, penSize_);
  cairo_stroke(cr_);
}

// ---- Shapes -------------------------------------------------------------------

void Graphics::FillRectangle(double x, double y, double width, double height) {
  // Zero or negative sizes draw nothing, rather than a rectangle that reaches the other way.
  if (width <= 0 || height <= 0) return;
  cairo_rectangle(cr_, x, y, width, height);
  fill();
}

void Graphics::DrawRectangle(double x, double y, double width, double height) {
  if (width <= 0 || height <= 0) return;
  // The pen runs inside the rectangle, as the class library draws frames.
  const double inset = penSize_ / 2;
  // Insetting by half the pen puts the stroke's outer edge on the rectangle's edge: pen 4 on
  // 0,0,20,10 strokes the path 2,2,16,6, which covers 0 to 20 by 0 to 10. The max keeps a pen
  // wider than the shape from giving a negative size.
  cairo_rectangle(cr_, x + inset, y + inset, std::max(width - penSize_, 0.0), std::max(height - penSize_, 0.0));
  stroke();
}

void Graphics::roundRectanglePath(double x, double y, double width, double height, double arcWidth,
                                  double arcHeight) {
  // A corner ellipse larger than the rectangle allows is limited to its half.
  const double rx = std::clamp(arcWidth / 2, 0.0, width / 2);
  // Arc height 30 on height 20 gives ry 10, a fully rounded end.
  const double ry = std::clamp(arcHeight / 2, 0.0, height / 2);
  // A zero radius on either axis leaves a plain rectangle.
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr_, x, y, width, height);
    return;
  }
  cairo_new_sub_path(cr_);
  // Each corner is a unit-circle arc scaled to rx by ry around the corner ellipse's centre. The
  // restore undoes only the scale, since the arc's points are already in the path, so later
  // strokes keep an unstretched pen.
  auto corner = [&](double cx, double cy, double from, double to) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_arc(cr_, 0, 0, 1, from, to);
    cairo_restore(cr_);
  };
  // The corners run top-right, bottom-right, bottom-left, top-left with rising angles, clockwise
  // on a y-down surface; cairo joins each arc to the one before it with a straight edge.
  corner(x + width - rx, y + ry, -M_PI / 2, 0);
  corner(x + width - rx, y + height - ry, 0, M_PI / 2);
  corner(x + rx, y + height - ry, M_PI / 2, M_PI);
  corner(x + rx, y + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

void Graphics::FillRoundRectangle(double x, double y, double width, double height, double arcWidth,
                                  double arcHeight) {
  if (width <= 0 || height <= 0) return;
  roundRectanglePath(x, y, width, height, arcWidth, arcHeight);
  fill();
}

void Graphics::DrawRoundRectangle(double x, double y, double width, double height, double arcWidth,
                                  double arcHeight) {
  if (width <= 0 || height <= 0) return;
  const double inset = penSize_ / 2;
  // The same half-pen inset as DrawRectangle; the corners are then clamped against the shrunken
  // size.
  roundRectanglePath(x + inset, y + inset, std::max(width - penSize_, 0.0), std::max(height - penSize_, 0.0),
                     arcWidth, arcHeight);
  stroke();
}

void Graphics::ovalPath(double x, double y, double width, double height) {
  // A new sub-path keeps the ellipse from being joined by a line to the current point.
  cairo_new_sub_path(cr_);
  cairo_save(cr_);
  // A unit circle scaled by half the width and height gives the ellipse inscribed in the
  // rectangle; the restore keeps the scale from stretching the pen.
  cairo_translate(cr_, x + width / 2, y + height / 2);
  cairo_scale(cr_, width / 2, height / 2);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr_);
  cairo_close_path(cr_);
}

void Graphics::FillOval(double x, double y, double width, double height) {
  if (width <= 0 || height <= 0) return;
  ovalPath(x, y, width, height);
  fill();
}

void Graphics::DrawOval(double x, double y, double width, double height) {
  if (width <= 0 || height <= 0) return;
  const double inset = penSize_ / 2;
  // The same half-pen inset as the other framed shapes.
  ovalPath(x + inset, y + inset, std::max(width - penSize_, 0.0), std::max(height - penSize_, 0.0));
  stroke();
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
  // Unlike the framed shapes, a line is stroked with the pen centred on it, with no inset.
  cairo_move_to(cr_, x1, y1);
  cairo_line_to(cr_, x2, y2);
  stroke();
}

void Graphics::pathOf(const GraphicsPath& path) {
  // Drops any leftover path, so only this path's elements are filled, stroked or clipped.
  cairo_new_path(cr_);
  for (const auto& e : path.elements()) {
    switch (e.op) {
      case GraphicsPath::Op::Move: cairo_move_to(cr_, e.x, e.y); break;
      case GraphicsPath::Op::Line: cairo_line_to(cr_, e.x, e.y); break;
      // A curve's two control points come before its end point, in cairo's order.
      case GraphicsPath::Op::Curve: cairo_curve_to(cr_, e.c1x, e.c1y, e.c2x, e.c2y, e.x, e.y); break;
      case GraphicsPath::Op::Close: cairo_close_path(cr_); break;
    }
  }
}

void Graphics::FillPath(const GraphicsPath& path) {
  pathOf(path);
  fill();
}

void Graphics::DrawPath(const GraphicsPath& path) {
  pathOf(path);
  stroke();
}

void Graphics::ClearRectangle(double x, double y, double width, double height) {
  if (width <= 0 || height <= 0) return;
  // Saved and restored around the CLEAR operator so the chosen blend mode survives; the fill
  // ignores colour and transparency and leaves the pixels at zero alpha.
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr_, x, y, width, height);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// ---- Text -------------------------------------------------------------------

void Graphics::applyFont() const {
  // An empty name and "System" both pick kSystemFontFamily; any other name goes to cairo's font
  // selection as given.
  const std::string family = fontName_.empty() || fontName_ == "System" ? kSystemFontFamily : fontName_;
  cairo_select_font_face(cr_, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                         bold_ ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // A size of 0 or less means kSystemFontSize.
  cairo_set_font_size(cr_, textSize_ > 0 ? textSize_ : kSystemFontSize);
}

void Graphics::DrawText(const std::string& text, double x, double y) {
  // The font is applied before every text call because its settings live in members, not in cairo.
  applyFont();
  setSource(color_);
  cairo_move_to(cr_, x, y);
  cairo_show_text(cr_, text.c_str());
  // Clears the current point show_text leaves after the text, so that a later line or shape does
  // not start from it.
  cairo_new_path(cr_);
}

double Graphics::TextWidth(const std::string& text) const {
  // Sets the context's font as a side effect, which the next DrawText would set anyway.
  applyFont();
  cairo_text_extents_t extents;
  cairo_text_extents(cr_, text.c_str(), &extents);
  // The advance, the distance the pen moves, not the ink's width, so trailing spaces count.
  return extents.x_advance;
}

double Graphics::TextHeight() const {
  applyFont();
  cairo_font_extents_t extents;
  cairo_font_extents(cr_, &extents);
  // cairo's font height, the distance between baselines of successive lines.
  return extents.height;
}

double Graphics::TextAscent() const {
  applyFont();
  cairo_font_extents_t extents;
  cairo_font_extents(cr_, &extents);
  return extents.ascent;
}

// ---- Pictures ------------------------------------------------------------------

void Graphics::DrawPicture(const Picture& picture, double x, double y, double width, double height,
                           double sourceX, double sourceY, double sourceWidth, double sourceHeight) {
  // An empty destination or source draws nothing; the source check also keeps the scale below from
  // dividing by zero.
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  cairo_save(cr_);
  cairo_rectangle(cr_, x, y, width, height);
  cairo_clip(cr_);
  cairo_translate(cr_, x, y);
  // After the translate and the scale, source point (sourceX, sourceY) lands at (x, y): source
  // 10,10,50,50 drawn into 0,0,100,100 scales by 2. The clip keeps the padded edges inside the
  // destination.
  cairo_scale(cr_, width / sourceWidth, height / sourceHeight);
  cairo_set_source_surface(cr_, picture.surface(), -sourceX, -sourceY);
  // Smooths the pixels of a scaled picture rather than taking the nearest one.
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
  // Edge pixels are repeated outward so a scaled picture keeps solid edges.
  cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
  // Only the object's transparency applies; the drawing colour plays no part.
  cairo_paint_with_alpha(cr_, 1.0 - transparency_ / 100.0);
  cairo_restore(cr_);
}

void Graphics::DrawPicture(const Picture& picture, double x, double y) {
  // The whole picture at its own size, a scale of 1.
  DrawPicture(picture, x, y, picture.Width(), picture.Height(), 0, 0, picture.Width(), picture.Height());
}

// ---- State and clipping ----------------------------------------------------------

void Graphics::SaveState() {
  cairo_save(cr_);
  // Each cairo save is paired with a pushed blend mode, so the stack's size counts the saves still
  // open.
  savedBlends_.push_back(blend_);
}

void Graphics::RestoreState() {
  if (savedBlends_.empty()) return;  // an unmatched restore would undo the owner's state
  cairo_restore(cr_);
  // cairo_restore brings back the earlier operator; blend_ is taken from the stack to match it.
  blend_ = savedBlends_.back();
  savedBlends_.pop_back();
}

void Graphics::ClipToRectangle(double x, double y, double width, double height) {
  // Clips intersect the current one and last until RestoreState or the object's end; none can
  // widen the clip.
  cairo_rectangle(cr_, x, y, width, height);
  cairo_clip(cr_);
}

void Graphics::ClipToOval(double x, double y, double width, double height) {
  ovalPath(x, y, width, height);
  cairo_clip(cr_);
}

void Graphics::ClipToPath(const GraphicsPath& path) {
  // pathOf clears the path first, so only this path clips.
  pathOf(path);
  cairo_clip(cr_);
}

}  // namespace crv
