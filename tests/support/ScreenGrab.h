#pragma once
// Grabs the X screen (or part of it) as an image so that a test can assert pixels.

#include <cstdint>
#include <vector>

namespace skelby::test {

struct Pixel {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

class ScreenImage {
 public:
  ScreenImage(int left, int top, int width, int height, std::vector<Pixel> pixels);
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // A pixel by screen coordinates (top-left origin of the X root).
  Pixel at(int x, int y) const;
  // Counts the pixels of the rectangle (screen coordinates) that match.
  int count(int x, int y, int width, int height, bool (*match)(Pixel)) const;
  // Writes a binary PPM picture, for a person to look at a failure.
  bool writePpm(const char* path) const;

 private:
  int left_, top_, width_, height_;
  std::vector<Pixel> pixels_;
};

// The X root's rectangle, after flushing pending drawing. Throws when there is
// no X display.
ScreenImage grabScreen(int left, int top, int width, int height);
ScreenImage grabWholeScreen();

inline bool isBlack(Pixel p) { return p.red < 16 && p.green < 16 && p.blue < 16; }
inline bool isRed(Pixel p) { return p.red > 200 && p.green < 60 && p.blue < 60; }

}  // namespace skelby::test
