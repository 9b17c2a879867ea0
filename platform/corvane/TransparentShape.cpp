/*
 * Hands a window's painted rectangles on to the macOS window-shape code.
 */
#include "TransparentShape.h"

#include "macos/AlphaShape.h"

namespace crv {

void applyTransparentShape(id nativeWindow, const std::vector<base::IntRect>& shown) {
  macos::applyWindowShape(nativeWindow, shown);
}

}  // namespace crv
