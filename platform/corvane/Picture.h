#pragma once
// A bitmap picture: 32-bit RGBA pixels with read-back, its
// own Graphics, and an NSImage for native code.

#include "Color.h"
#include "objc/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace crv {

class Graphics;

class Picture {
 public:
  // A transparent picture; InvalidArgumentException for a width or height
  // below 1.
  Picture(int width, int height);
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture();

  // Reads a picture file (PNG, JPEG, TIFF ...); IOException when it cannot.
  static std::unique_ptr<Picture> Open(const std::string& path);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Drawing into the picture. Stays valid as long as the picture.
  Graphics& graphics();

  // A pixel with its alpha turned into the class library's transparency.
  Color pixel(int x, int y) const;
  // All pixels, row by row from the top, 4 bytes each: red, green, blue, alpha
  // (alpha 255 opaque, not premultiplied).
  std::vector<std::uint8_t> rgba() const;

  // The native image (an NSImage over the picture's bitmap).
  id nativeImage() const;
  id nativeBitmap() const { return bitmap_.get(); }

 private:
  int width_, height_;
  objc::Ref bitmap_;   // NSBitmapImageRep
  objc::Ref context_;  // NSGraphicsContext over the bitmap
  mutable objc::Ref image_;
  std::unique_ptr<Graphics> graphics_;
};

}  // namespace crv
