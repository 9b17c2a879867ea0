#include "Canvas.h"

#include "Graphics.h"
#include "NativeViews.h"
#include "Window.h"

namespace crv {

// The canvas's view callbacks, kept apart so the view can outlive neither.
class ViewNative final : public ViewTarget {
 public:
  explicit ViewNative(Canvas& canvas) : canvas_(canvas) {}
  void viewPaint(Graphics& g) override {
    if (canvas_.Paint) canvas_.Paint(g);
  }
  bool viewMouseDown(int x, int y, long clicks) override {
    if (!canvas_.Enabled()) return false;
    tracking_ = canvas_.MouseDown ? canvas_.MouseDown(x, y) : false;
    if (clicks == 2 && canvas_.DoubleClick) canvas_.DoubleClick(x, y);
    return tracking_;
  }
  void viewMouseDrag(int x, int y) override {
    if (tracking_ && canvas_.MouseDrag) canvas_.MouseDrag(x, y);
  }
  void viewMouseUp(int x, int y) override {
    if (!tracking_) return;
    tracking_ = false;
    if (canvas_.MouseUp) canvas_.MouseUp(x, y);
  }
  void viewMouseMove(int x, int y) override {
    if (canvas_.MouseMove) canvas_.MouseMove(x, y);
  }
  bool viewKeyDown(const std::string& characters) override {
    return canvas_.KeyDown ? canvas_.KeyDown(characters) : false;
  }
  bool viewOpaque() const override { return !canvas_.Transparent(); }
  void viewPainted() override {
    if (Window* window = canvas_.parentWindow(); window && !window->Opaque()) window->afterPaint();
  }

 private:
  Canvas& canvas_;
  bool tracking_ = false;
};

Canvas::Canvas(Window& window, const base::IntRect& bounds) : Control(window), target_(std::make_unique<ViewNative>(*this)) {
  attachView(objc::Ref::adopt(native_views::makeCanvasView(target_.get(), this, bounds.toType<double>())), bounds);
}

// The view is cut off from the callbacks (in ~Control) only after they are
// gone; cut it off first so no late message reaches them.
Canvas::~Canvas() { native_views::detach(native()); }

}  // namespace crv
