#pragma once
// The gallery's enumerations and the view of an item that its layout and
// scrolling work on. Pure: the gallery control and its items implement
// FlexItemFrame on the class library; tests implement it on plain values.

#include "base/Geometry.h"

#include <cstdint>

namespace controls {

// Horizontal placement of the items of each row. Any other value places
// the items as `start` does.
enum class TKFlexViewJustifyValue : std::int64_t {
  start = 0,
  end = 1,
  center = 2,
  spaceBetween = 3,
  equalCells = 4,
  spaceEvenly = 5,
};

// Vertical placement of content shorter than the visible area. Any other
// value behaves as `top`.
enum class TKFlexViewAlignContentValue : std::int64_t {
  top = 0,
  bottom = 1,
  center = 2,
};

// The background: a 1-point inset with a filled box and a frame, or none.
// Any other value behaves as `bordered`.
enum class TKFlexViewStyleValue : std::int64_t {
  bordered = 0,
  borderless = 1,
};

// What the layout pass and the scroll step read and write of an item.
// Positions are in the gallery's own coordinates, in whole points.
class FlexItemFrame {
 public:
  virtual bool layoutVisible() const = 0;
  virtual base::IntRect layoutFrame() const = 0;
  virtual void layoutSetLeft(int left) = 0;
  virtual void layoutSetTop(int top) = 0;
  virtual bool layoutHeaderRow() const = 0;
  // A header row's top within the document view, written by the pass.
  virtual int layoutTopOffset() const = 0;
  virtual void layoutSetTopOffset(int offset) = 0;

 protected:
  ~FlexItemFrame() = default;
};

}  // namespace controls
