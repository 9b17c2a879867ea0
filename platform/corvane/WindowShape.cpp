// The shape of a window that is not opaque: what its views' last paints left
// visible, in its content's points.
#include "DrawnControl.h"
#include "NativeViews.h"
#include "WindowObject.h"
#include "objc/ns/View.h"

#include <cmath>

namespace crv {
namespace {

// The whole points that `rect` touches.
base::IntRect touchedPoints(const base::DoubleRect& rect) {
  const int left = static_cast<int>(std::floor(rect.x())), top = static_cast<int>(std::floor(rect.y()));
  return {left, top, static_cast<int>(std::ceil(rect.maxX())) - left, static_cast<int>(std::ceil(rect.maxY())) - top};
}

// Adds what the views within `parent` show to `shown`, in `content`'s points,
// each clipped to what the views it lies in leave of it.
void addShownWithin(id parent, const ns::View& content, std::vector<base::IntRect>& shown) {
  for (id child : ns::View(parent).subviews()) {
    const ns::View view(child);
    if (view.isHidden()) continue;
    const base::IntRect visible = touchedPoints(view.visibleRect());
    if (visible.isEmpty()) continue;
    const auto* drawn = dynamic_cast<const DrawnControl*>(native_views::controlOf(child));
    if (drawn == nullptr) {
      // A native control draws itself: all that shows of it counts.
      shown.push_back(touchedPoints(view.convertRectToView(view.visibleRect(), content)));
      continue;
    }
    // The program's views are flipped, as the content view is: a shift.
    const base::DoubleRect bounds = view.bounds();
    const base::IntRect place = touchedPoints(view.convertRectToView(bounds, content));
    const int dx = place.x() - static_cast<int>(std::floor(bounds.x()));
    const int dy = place.y() - static_cast<int>(std::floor(bounds.y()));
    for (const base::IntRect& painted : drawn->PaintedArea()) {
      const base::IntRect part = painted.intersection(visible);
      if (!part.isEmpty()) shown.push_back(part.translated(dx, dy));
    }
    addShownWithin(child, content, shown);
  }
}

}  // namespace

std::vector<base::IntRect> Window::paintedArea() const {
  std::vector<base::IntRect> shown = contentPainted_;
  const ns::View content(contentView());
  addShownWithin(content.get(), content, shown);
  return shown;
}

}  // namespace crv
