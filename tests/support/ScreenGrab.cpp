/*
 * Reads pixels from the X root window into a ScreenImage, which keeps them row by row as RGB
 * together with the screen origin of the grabbed rectangle. grabScreen opens its own display
 * connection on each call, takes a ZPixmap image and splits each pixel by the image's colour
 * masks. grabWholeScreen asks for the default screen's size and grabs all of it. at and count take
 * screen coordinates and throw out_of_range outside the rectangle, and writePpm saves the pixels
 * as binary PPM.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace skelby::test {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// Counts the zero bits below the mask's lowest set bit: 0xff0000 gives 16 and 0x00ff00 gives 8; a
// zero mask gives 0.
int channelShift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

ScreenImage::ScreenImage(int left, int top, int width, int height, std::vector<Pixel> pixels)
    : left_(left), top_(top), width_(width), height_(height), pixels_(std::move(pixels)) {}

Pixel ScreenImage::at(int x, int y) const {
  // Screen coordinates are taken relative to the grab's origin: in a grab at left 100, x 105 is
  // column 5.
  const int column = x - left_, row = y - top_;
  if (column < 0 || row < 0 || column >= width_ || row >= height_) {
    throw std::out_of_range("pixel outside the grabbed image");
  }
  // Row-major storage: the row times the width, plus the column.
  return pixels_[static_cast<size_t>(row) * width_ + column];
}

// Reads every pixel of the rectangle through at, so any part outside the grab throws; a zero or
// negative width or height counts nothing.
int ScreenImage::count(int x, int y, int width, int height, bool (*match)(Pixel)) const {
  int matches = 0;
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      if (match(at(column, row))) ++matches;
    }
  }
  return matches;
}

bool ScreenImage::writePpm(const char* path) const {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), &std::fclose);
  if (!file) return false;
  // Magic number, size and maximum value 255, followed by three bytes per pixel with the top row
  // first.
  std::fprintf(file.get(), "P6\n%d %d\n255\n", width_, height_);
  for (const Pixel& p : pixels_) {
    const unsigned char rgb[3] = {p.red, p.green, p.blue};
    std::fwrite(rgb, 1, 3, file.get());
  }
  return true;
}

ScreenImage grabScreen(int left, int top, int width, int height) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) throw std::runtime_error("grabScreen: no X display");
  XSync(display.get(), False);
  Window root = DefaultRootWindow(display.get());
  std::unique_ptr<XImage, ImageDestroyer> image(
      XGetImage(display.get(), root, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
                AllPlanes, ZPixmap));
  if (!image) throw std::runtime_error("grabScreen: XGetImage failed");
  const int redShift = channelShift(image->red_mask);
  const int greenShift = channelShift(image->green_mask);
  const int blueShift = channelShift(image->blue_mask);
  std::vector<Pixel> pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long value = XGetPixel(image.get(), x, y);
      // Each channel is masked and shifted down: value 0x336699 with red mask 0xff0000 gives
      // 0x330000 >> 16 = 0x33.
      pixels.push_back(Pixel{static_cast<std::uint8_t>((value & image->red_mask) >> redShift),
                             static_cast<std::uint8_t>((value & image->green_mask) >> greenShift),
                             static_cast<std::uint8_t>((value & image->blue_mask) >> blueShift)});
    }
  }
  return ScreenImage(left, top, width, height, std::move(pixels));
}

ScreenImage grabWholeScreen() {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) throw std::runtime_error("grabScreen: no X display");
  Screen* screen = DefaultScreenOfDisplay(display.get());
  const int width = WidthOfScreen(screen), height = HeightOfScreen(screen);
  // The connection closes before grabScreen opens one of its own, so only one is open at a time.
  display.reset();
  return grabScreen(0, 0, width, height);
}

}  // namespace skelby::test
