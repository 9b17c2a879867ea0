#pragma once
// A bitmap picture: 32-bit pixels with transparency (a cairo image surface),
// its own Graphics, pixel read-back, and an NSImage for native code.

#include "PackedColor.h"
#include "base/Geometry.h"
#include "objc/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _cairo;
struct _cairo_surface;

namespace crv {

class Graphics;

class Picture {
 public:
  // A transparent picture; InvalidArgumentException for a width or height
  // below 1.
  Picture(int width, int height);
  // A picture of width by height points at `scale` pixels per point (a
  // display's backing scale): drawing is in points, its pixels are finer.
  // InvalidArgumentException for a scale that is not above 0.
  Picture(int width, int height, double scale);
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture();

  // Reads a picture file (PNG, JPEG, TIFF ...); IOException when it cannot.
  static std::unique_ptr<Picture> Open(const std::string& path);

  // The size in points.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The size in pixels and the pixels per point (1 unless made with a scale).
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }
  double Scale() const { return scale_; }
  // Drawing into the picture. Stays valid as long as the picture.
  Graphics& graphics();

  // A pixel (pixel coordinates) with its alpha turned into the class
  // library's transparency.
  Color pixel(int x, int y) const;
  // All pixels, row by row from the top, 4 bytes each: red, green, blue, alpha
  // (alpha 255 opaque, not premultiplied).
  std::vector<std::uint8_t> rgba() const;

  // A new native image of the picture as it is now (+1 NSImage with one
  // NSBitmapImageRep, premultiplied RGBA).
  objc::Ref nativeImage() const;
  objc::Ref nativeBitmap() const;
  // Makes every pixel transparent.
  void clear();
  // Whether every pixel is wholly transparent: drawn over anything, the
  // picture changes nothing.
  bool transparent() const;
  // Rectangles (pixels) that cover every pixel that is not wholly
  // transparent, and nothing else; none for a transparent picture.
  std::vector<base::IntRect> visibleRuns() const;

  _cairo_surface* surface() const { return surface_.get(); }

  // The memory pictures hold, in pixels: of those alive now, and since the
  // counts were last reset the most alive at once and all that were made
  // (for diagnostics and tests).
  struct Counts {
    long long live = 0, peak = 0, made = 0;
  };
  static Counts counts();
  static void resetCounts();

 private:
  struct SurfaceDeleter {
    void operator()(_cairo_surface* surface) const;
  };
  struct ContextDeleter {
    void operator()(_cairo* context) const;
  };
  Picture(std::unique_ptr<_cairo_surface, SurfaceDeleter> surface);
  void addToCounts() const;

  int width_, height_;
  int pixelWidth_, pixelHeight_;
  double scale_ = 1;
  std::unique_ptr<_cairo_surface, SurfaceDeleter> surface_;
  std::unique_ptr<_cairo, ContextDeleter> context_;
  std::unique_ptr<Graphics> graphics_;
};

}  // namespace crv
