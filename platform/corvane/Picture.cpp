/*
 * Keeps a picture as a Cairo ARGB32 image surface with its own context and Graphics. Sizes are
 * given in points, and the device scale maps them onto ceil(points × scale) pixels. Reading pixels
 * back undoes Cairo's premultiplied alpha, while the native bitmap keeps it premultiplied. Open
 * loads PNG files straight into a surface and reads other formats pixel by pixel through a GNUstep
 * bitmap. Process-wide atomic counters track how many surface pixels are live, the peak of that
 * figure and how many were made.
 */
#include "Picture.h"

#include "Exceptions.h"
#include "Graphics.h"
#include "macos/ShapeRuns.h"
#include "objc/NativeGeometry.h"
#include "objc/Strings.h"
#include "objc/ns/BitmapImageRep.h"
#include "objc/ns/Color.h"
#include "objc/ns/Resources.h"

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <cstring>

namespace crv {
namespace {

// Cairo keeps premultiplied ARGB in native 32-bit words.
std::uint32_t wordAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::uint32_t word;
  // A row takes stride bytes, which may exceed width × 4. Nothing checks x and y; callers keep
  // them inside the pixel size.
  std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
  return word;
}

// The counts are in surface pixels, not points.
std::atomic<long long> livePixelCount{0};
std::atomic<long long> peakPixelCount{0};
std::atomic<long long> madePixelCount{0};

std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  // Rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap at 255
  // covers a channel above its alpha, and alpha 0 gives 0.
  return alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

void Picture::SurfaceDeleter::operator()(_cairo_surface* surface) const { cairo_surface_destroy(surface); }
void Picture::ContextDeleter::operator()(_cairo* context) const { cairo_destroy(context); }

Picture::Picture(int width, int height) : Picture(width, height, 1.0) {}

Picture::Picture(int width, int height, double scale) : width_(width), height_(height), scale_(scale) {
  if (width < 1 || height < 1) {
    throw InvalidArgumentException("Picture: size " + std::to_string(width) + " x " + std::to_string(height) +
                                   " is not at least 1 x 1");
  }
  // Writing !(scale > 0) also refuses NaN, which fails every comparison.
  if (!(scale > 0) || !std::isfinite(scale)) {
    throw InvalidArgumentException("Picture: scale " + std::to_string(scale) + " is not above 0");
  }
  // Width 3 at scale 1.5 is 4.5 points' worth of pixels, rounded up to 5.
  pixelWidth_ = static_cast<int>(std::ceil(width * scale));
  pixelHeight_ = static_cast<int>(std::ceil(height * scale));
  surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_));
  // Cairo answers a failed creation with an error surface, not null, so the status is what tells.
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
    throw RuntimeException("Picture: cannot make a " + std::to_string(pixelWidth_) + " x " +
                           std::to_string(pixelHeight_) + " picture: " +
                           cairo_status_to_string(cairo_surface_status(surface_.get())));
  }
  // Drawing into the picture, and drawing the picture elsewhere, counts in
  // points; the surface keeps the finer pixels.
  cairo_surface_set_device_scale(surface_.get(), scale, scale);
  context_.reset(cairo_create(surface_.get()));
  // Graphics is given the size in points; the device scale turns its drawing into pixels.
  graphics_ = std::make_unique<Graphics>(context_.get(), width_, height_);
  addToCounts();
}

Picture::Picture(std::unique_ptr<_cairo_surface, SurfaceDeleter> surface)
    : width_(cairo_image_surface_get_width(surface.get())),
      height_(cairo_image_surface_get_height(surface.get())),
      pixelWidth_(width_),
      pixelHeight_(height_),
      surface_(std::move(surface)) {
  // An adopted surface has no device scale, so its points and pixels are the same.
  context_.reset(cairo_create(surface_.get()));
  graphics_ = std::make_unique<Graphics>(context_.get(), width_, height_);
  addToCounts();
}

// Only the live count drops; the peak and made counts keep the picture.
Picture::~Picture() { livePixelCount -= static_cast<long long>(pixelWidth_) * pixelHeight_; }

void Picture::addToCounts() const {
  const long long pixels = static_cast<long long>(pixelWidth_) * pixelHeight_;
  madePixelCount += pixels;
  // += yields the new live total. On failure compare_exchange_weak reloads peak, and the loop
  // stops once the peak is at least live.
  const long long live = livePixelCount += pixels;
  long long peak = peakPixelCount.load();
  while (live > peak && !peakPixelCount.compare_exchange_weak(peak, live)) {
  }
}

Picture::Counts Picture::counts() { return {livePixelCount.load(), peakPixelCount.load(), madePixelCount.load()}; }

void Picture::resetCounts() {
  // The peak restarts from what is live now, not from 0.
  peakPixelCount = livePixelCount.load();
  madePixelCount = 0;
}

std::unique_ptr<Picture> Picture::Open(const std::string& path) {
  // A file that is not a PNG leaves an error status and falls through to the GNUstep reader.
  std::unique_ptr<_cairo_surface, SurfaceDeleter> png(cairo_image_surface_create_from_png(path.c_str()));
  if (cairo_surface_status(png.get()) == CAIRO_STATUS_SUCCESS) {
    return std::unique_ptr<Picture>(new Picture(std::move(png)));
  }
  // Other formats through GNUstep's image reader, drawn into a new picture.
  objc::AutoreleasePool pool;
  const ns::BitmapImageRep rep = ns::BitmapImageRep::withContentsOfFile(path);
  if (!rep) throw IOException("Picture.Open: cannot read a picture from \"" + path + "\"");
  const long w = rep.pixelsWide(), h = rep.pixelsHigh();
  // The fallback picture has scale 1, one pixel per point.
  auto picture = std::make_unique<Picture>(static_cast<int>(w), static_cast<int>(h));
  for (long y = 0; y < h; ++y) {
    for (long x = 0; x < w; ++x) {
      const ns::Color rgb = ns::Color(rep.colorAt(x, y)).usingColorSpaceName("NSCalibratedRGBColorSpace");
      auto channel = [&](double (ns::Color::*component)() const) {
        // Each component, 0 to 1, becomes a byte rounded to nearest. An alpha of 1.0 becomes 255
        // and so transparency 0.
        return static_cast<std::uint8_t>((rgb.*component)() * 255 + 0.5);
      };
      picture->graphics().setDrawingColor(
          Color::rgb(channel(&ns::Color::redComponent), channel(&ns::Color::greenComponent),
                     channel(&ns::Color::blueComponent),
                     static_cast<std::uint8_t>(255 - channel(&ns::Color::alphaComponent))));
      // Each source pixel is filled as its own 1 × 1 rectangle.
      picture->graphics().FillRectangle(double(x), double(y), 1, 1);
    }
  }
  return picture;
}

Graphics& Picture::graphics() { return *graphics_; }

void Picture::clear() {
  // save and restore keep the CLEAR operator from lasting into later drawing through graphics().
  cairo_save(context_.get());
  cairo_set_operator(context_.get(), CAIRO_OPERATOR_CLEAR);
  cairo_paint(context_.get());
  cairo_restore(context_.get());
}

bool Picture::transparent() const {
  // Flushing puts pending drawing into the memory read below.
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  for (int y = 0; y < pixelHeight_; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < pixelWidth_; ++x) {
      std::uint32_t word;
      std::memcpy(&word, row + x * 4, 4);
      // Any pixel with a nonzero alpha byte ends the scan with false.
      if ((word >> 24) != 0) return false;
    }
  }
  return true;
}

std::vector<base::IntRect> Picture::visibleRuns() const {
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface_.get());
  // The runs are found from each pixel's alpha byte, in surface pixels.
  return macos::opaqueRuns(pixelWidth_, pixelHeight_, [data, stride](int x, int y) {
    std::uint32_t word;
    std::memcpy(&word, data + y * stride + x * 4, 4);
    return word >> 24;
  });
}

Color Picture::pixel(int x, int y) const {
  // The coordinates are surface pixels, not points.
  if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) {
    throw OutOfBoundsException("Picture.pixel: (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") outside the picture");
  }
  cairo_surface_flush(surface_.get());
  const std::uint32_t word = wordAt(surface_.get(), x, y);
  const std::uint32_t a = word >> 24;
  // A fully transparent pixel comes back as (0, 0, 0) with transparency 255.
  return Color::rgb(unpremultiply((word >> 16) & 0xFF, a), unpremultiply((word >> 8) & 0xFF, a),
                    unpremultiply(word & 0xFF, a), static_cast<std::uint8_t>(255 - a));
}

std::vector<std::uint8_t> Picture::rgba() const {
  cairo_surface_flush(surface_.get());
  std::vector<std::uint8_t> bytes;
  // Rows run top to bottom, 4 bytes per pixel, with straight alpha last; the vector holds
  // pixelWidth × pixelHeight × 4 bytes.
  bytes.reserve(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4);
  for (int y = 0; y < pixelHeight_; ++y) {
    for (int x = 0; x < pixelWidth_; ++x) {
      const std::uint32_t word = wordAt(surface_.get(), x, y);
      const std::uint32_t a = word >> 24;
      bytes.push_back(unpremultiply((word >> 16) & 0xFF, a));
      bytes.push_back(unpremultiply((word >> 8) & 0xFF, a));
      bytes.push_back(unpremultiply(word & 0xFF, a));
      bytes.push_back(static_cast<std::uint8_t>(a));
    }
  }
  return bytes;
}

objc::Ref Picture::nativeBitmap() const {
  cairo_surface_flush(surface_.get());
  objc::AutoreleasePool pool;
  objc::Ref owned = ns::BitmapImageRep::makeRGBA(pixelWidth_, pixelHeight_);
  // Premultiplied RGBA, as the bitmap's default format expects.
  unsigned char* out = ns::BitmapImageRep(owned.get()).bitmapData();
  for (int y = 0; y < pixelHeight_; ++y) {
    for (int x = 0; x < pixelWidth_; ++x) {
      // The bytes are reordered from the native ARGB word to R, G, B, A and are not
      // unpremultiplied.
      const std::uint32_t word = wordAt(surface_.get(), x, y);
      *out++ = static_cast<unsigned char>(word >> 16);
      *out++ = static_cast<unsigned char>(word >> 8);
      *out++ = static_cast<unsigned char>(word);
      *out++ = static_cast<unsigned char>(word >> 24);
    }
  }
  return owned;
}

objc::Ref Picture::nativeImage() const {
  objc::Ref rep = nativeBitmap();
  objc::AutoreleasePool pool;
  const base::DoubleSize size{double(width_), double(height_)};
  objc::Ref image = ns::Image::make(size);
  // The image measures in points; its one representation has the pixels.
  ns::BitmapImageRep(rep.get()).setSize(size);
  ns::Image(image.get()).addRepresentation(rep.get());
  return image;
}

}  // namespace crv
