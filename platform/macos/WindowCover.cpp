/*
 * Decides whether a window's rectangle is wholly hidden by the rectangles above it. It does this
 * by cutting each cover in turn out of the pieces still left uncovered.
 */
#include "macos/WindowCover.h"

#include <vector>

namespace macos {
namespace {

// The parts of `piece` outside `cut`: up to four rectangles (above, below,
// left and right of the cut).
void subtract(const base::IntRect& piece, const base::IntRect& cut, std::vector<base::IntRect>& out) {
  const base::IntRect common = piece.intersection(cut);
  if (common.isEmpty()) {
    out.push_back(piece);
    return;
  }
  const int left = piece.x(), top = piece.y();
  const int right = static_cast<int>(piece.maxX()), bottom = static_cast<int>(piece.maxY());
  const int cutLeft = common.x(), cutTop = common.y();
  const int cutRight = static_cast<int>(common.maxX()), cutBottom = static_cast<int>(common.maxY());
  // Top and bottom strips take the piece's full width, left and right strips only the cut's
  // height, so the pieces never overlap. For example, piece (0,0,10,10) minus cut (2,3,4,4) gives
  // (0,0,10,3), (0,7,10,3), (0,3,2,4) and (6,3,4,4): 84 pixels.
  if (cutTop > top) out.emplace_back(left, top, right - left, cutTop - top);
  if (cutBottom < bottom) out.emplace_back(left, cutBottom, right - left, bottom - cutBottom);
  if (cutLeft > left) out.emplace_back(left, cutTop, cutLeft - left, cutBottom - cutTop);
  if (cutRight < right) out.emplace_back(cutRight, cutTop, right - cutRight, cutBottom - cutTop);
}

}  // namespace

bool coveredWhole(const base::IntRect& window, std::span<const base::IntRect> above) {
  std::vector<base::IntRect> uncovered;
  // An empty window starts with no pieces, so it counts as covered.
  if (!window.isEmpty()) uncovered.push_back(window);
  for (const base::IntRect& cover : above) {
    if (uncovered.empty()) break;
    std::vector<base::IntRect> rest;
    for (const base::IntRect& piece : uncovered) subtract(piece, cover, rest);
    uncovered = std::move(rest);
  }
  return uncovered.empty();
}

}  // namespace macos
