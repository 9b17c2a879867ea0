#include "NativeViews.h"

#include "EventFailureRecovery.h"
#include "Graphics.h"
#include "Picture.h"
#include "PointerPresence.h"
#include "TopLevelGuard.h"
#include "ViewDrawing.h"
#include "macos/NativeXWindow.h"
#include "objc/ClassBuilder.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/View.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace crv::native_views {
namespace {

constexpr const char* kTargetIvar = "crvTarget";
constexpr const char* kControlIvar = "crvControl";

ViewTarget* targetOf(id view) { return static_cast<ViewTarget*>(objc::ivarPointer(view, kTargetIvar)); }

base::IntPoint locationOf(id view, id event) {
  const base::DoublePoint inView = ns::View(view).convertPointFromView(ns::Event(event).locationInWindow(), nil);
  return {static_cast<int>(std::floor(inView.x)), static_cast<int>(std::floor(inView.y))};
}

BOOL isFlipped(id, SEL) { return YES; }
BOOL answersYes(id, SEL, id) { return YES; }
BOOL acceptsFirstResponder(id self, SEL) {
  ViewTarget* target = targetOf(self);
  return runGuardedOr<BOOL>(NO, [&]() -> BOOL { return target && target->viewAcceptsFocus() ? YES : NO; });
}

// The keys coming and going redraw the view: a control shows its focus ring
// while it has them.
BOOL becomeFirstResponder(id self, SEL selector) {
  const BOOL became = objc::sendSuper<BOOL>(self, objc::classNamed("NSView"), selector);
  if (became != NO) ns::View(self).setNeedsDisplay();
  return became;
}

BOOL resignFirstResponder(id self, SEL selector) {
  const BOOL resigned = objc::sendSuper<BOOL>(self, objc::classNamed("NSView"), selector);
  if (resigned != NO) ns::View(self).setNeedsDisplay();
  return resigned;
}

BOOL isOpaque(id self, SEL) {
  ViewTarget* target = targetOf(self);
  return runGuardedOr<BOOL>(NO, [&]() -> BOOL { return target && target->viewOpaque() ? YES : NO; });
}

// A view that takes no pointer is skipped by the hit test, so clicks and drags
// reach the views it lies over.
id hitTest(id self, SEL selector, objc::NSPoint point) {
  ViewTarget* target = targetOf(self);
  if (target != nullptr && !runGuardedOr<bool>(true, [&] { return target->viewTakesPointer(); })) return nil;
  return objc::sendSuper<id, objc::NSPoint>(self, objc::classNamed("NSView"), selector, point);
}

// Drawing into a band of a view's picture: in the whole view's coordinates
// and size, with only the band's rows kept.
class BandGraphics {
 public:
  BandGraphics(const Picture& band, int top, int width, int height, int rows) : cr_(cairo_create(band.surface())) {
    cairo_translate(cr_.get(), 0, -top);
    cairo_rectangle(cr_.get(), 0, top, width, rows);
    cairo_clip(cr_.get());
    graphics_ = std::make_unique<Graphics>(cr_.get(), width, height);
  }
  Graphics& graphics() { return *graphics_; }

 private:
  struct Destroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  };
  std::unique_ptr<cairo_t, Destroy> cr_;
  std::unique_ptr<Graphics> graphics_;  // goes before the context it draws through
};

// A view is painted into pictures of at most this many pixels (4 MB), one
// band of rows after another, each put on screen before the next is painted:
// a view as large as a display (a display-sized notch) never needs a picture
// of its whole size, nor the time and memory of one. Views up to 1280 x 800
// points take one band.
constexpr long long kBandPixels = 1LL << 20;

// Paints the view (width by height points) band by band through `target`
// and puts each band on screen: answers what the paint left visible, when
// the view's window takes that shape.
std::vector<base::IntRect> paintInBands(ViewTarget& target, const base::DoubleRect& bounds, int width, int height,
                                        PictureDrawing drawing) {
  const int bandRows = static_cast<int>(std::clamp<long long>(kBandPixels / width, 1, height));
  const bool shapes = target.viewShapesWindow();
  std::vector<base::IntRect> painted;
  Picture band(width, bandRows);
  for (int top = 0; top < height; top += bandRows) {
    const int rows = std::min(bandRows, height - top);
    if (top > 0) band.clear();
    {
      // The paint sees the whole view; only this band's rows are kept.
      BandGraphics g(band, top, width, height, rows);
      target.viewPaint(g.graphics());
    }
    bool nothingShows = true;
    if (shapes) {
      const base::IntRect kept{0, 0, width, rows};
      for (const base::IntRect& run : band.visibleRuns()) {
        const base::IntRect inView = run.intersection(kept);
        if (inView.isEmpty()) continue;
        painted.push_back(inView.translated(0, top));
        nothingShows = false;
      }
    } else {
      nothingShows = band.transparent();
    }
    // A band that painted nothing changes nothing drawn over what is behind
    // it; sending it anyway would upload its whole size to the X server.
    if (drawing == PictureDrawing::Over && nothingShows) continue;
    putPictureInView(band, {bounds.x(), bounds.y() + top, double(width), double(rows)}, drawing);
    // cairo hands a band to the X server through shared memory, and takes a
    // new piece of it for the next band until it hears that the server is
    // done with the last: once it has, the next band goes through the same
    // piece, and a view as large as a display uses one band's worth of it.
    if (bandRows < height) {
      if (::Display* x = macos::gnustepXConnection()) XSync(x, False);
    }
  }
  return painted;
}

void drawRect(id self, SEL, objc::NSRect) {
  ViewTarget* target = targetOf(self);
  if (target == nullptr) return;
  std::vector<base::IntRect> painted;
  runGuarded([&] {
    const base::DoubleRect bounds = ns::View(self).bounds();
    const int width = static_cast<int>(bounds.width()), height = static_cast<int>(bounds.height());
    if (width < 1 || height < 1) return;
    const PictureDrawing drawing =
        target->viewReplacesBackground() ? PictureDrawing::Replacing : PictureDrawing::Over;
    if (const std::optional<Color> plain = target->viewPlainColor()) {
      putColorInView(*plain, bounds, drawing);
      if (plain->alpha != kClear.alpha) painted.push_back({0, 0, width, height});
      return;
    }
    painted = paintInBands(*target, bounds, width, height, drawing);
  });
  runGuarded([&] { target->viewPainted(std::move(painted)); });
}

// One mouse method of the view class: the event's place in the view goes to
// the view's program object through `deliver`.
template <auto deliver>
void mouseEvent(id self, SEL, id event) {
  ViewTarget* target = targetOf(self);
  if (target == nullptr) return;
  runGuarded([&] { deliver(*target, locationOf(self, event), event); });
}

constexpr auto kMouseDown = [](ViewTarget& target, base::IntPoint p, id event) {
  target.viewMouseDown(p.x, p.y, ns::Event(event).clickCount());
};
constexpr auto kMouseDragged = [](ViewTarget& target, base::IntPoint p, id) { target.viewMouseDrag(p.x, p.y); };
constexpr auto kMouseUp = [](ViewTarget& target, base::IntPoint p, id) { target.viewMouseUp(p.x, p.y); };
constexpr auto kMouseMoved = [](ViewTarget& target, base::IntPoint p, id) { target.viewMouseMove(p.x, p.y); };

// An event the program's view does not take goes on to AppKit's handling
// (the view's parents, the window: Tab moves the keyboard on). What GNUstep
// raises there stops here, with the windows put right (EventFailureRecovery).
void passOn(id self, SEL selector, id event) {
  runNativeEventHandling([&] { objc::sendSuper<void, id>(self, objc::classNamed("NSView"), selector, event); });
}

// The secondary button reaches the same events as the primary one (the
// program tells them apart with IsContextualClick); a press nobody takes goes
// on to the view's parents, as it would without the class library.
void rightMouseDown(id self, SEL selector, id event) {
  ViewTarget* target = targetOf(self);
  bool taken = false;
  if (target != nullptr) {
    runGuarded([&] {
      const base::IntPoint p = locationOf(self, event);
      taken = target->viewMouseDown(p.x, p.y, ns::Event(event).clickCount());
    });
  }
  if (!taken) passOn(self, selector, event);
}

void reportEnter(id view) {
  if (ViewTarget* target = targetOf(view)) runGuarded([&] { target->viewMouseEnter(); });
}

void mouseEntered(id self, SEL, id) {
  pointer_presence::entered(self);
  reportEnter(self);
}

void mouseExited(id self, SEL, id) {
  if (!pointer_presence::exited(self)) return;
  if (ViewTarget* target = targetOf(self)) runGuarded([&] { target->viewMouseExit(); });
}

void mouseMoved(id self, SEL selector, id event) {
  pointer_presence::moved(self, &reportEnter);
  mouseEvent<kMouseMoved>(self, selector, event);
}

// Wheel deltas come in lines, positive up and left as the system reports
// them; the program counts towards the bottom and the right. Unhandled wheel
// events go on up the responder chain (an enclosing scroll view).
void scrollWheel(id self, SEL selector, id event) {
  ViewTarget* target = targetOf(self);
  bool handled = false;
  if (target != nullptr) {
    runGuarded([&] {
      const base::IntPoint p = locationOf(self, event);
      const int dx = static_cast<int>(std::lround(-ns::Event(event).deltaX()));
      const int dy = static_cast<int>(std::lround(-ns::Event(event).deltaY()));
      handled = target->viewMouseWheel(p.x, p.y, dx, dy);
    });
  }
  if (!handled) passOn(self, selector, event);
}

// The view whose setFrame: is under way: it tells of its own resize once.
id framingView = nil;

void setFrameSize(id self, SEL selector, objc::NSSize size) {
  const base::DoubleSize before = ns::View(self).frame().size;
  objc::sendSuper<void, objc::NSSize>(self, objc::classNamed("NSView"), selector, size);
  if (self == framingView || before == objc::fromNative(size)) return;
  if (ViewTarget* target = targetOf(self)) runGuarded([&] { target->viewResized(); });
}

// GNUstep's setFrame: (which moves and autoresizes views) changes the size
// without setFrameSize:.
void setFrame(id self, SEL selector, objc::NSRect frame) {
  const base::DoubleSize before = ns::View(self).frame().size;
  const id outer = framingView;
  framingView = self;
  objc::sendSuper<void, objc::NSRect>(self, objc::classNamed("NSView"), selector, frame);
  framingView = outer;
  if (before == ns::View(self).frame().size) return;
  if (ViewTarget* target = targetOf(self)) runGuarded([&] { target->viewResized(); });
}

unsigned long draggingEntered(id self, SEL, id info) {
  ViewTarget* target = targetOf(self);
  return target == nullptr ? 0 : runGuardedOr<unsigned long>(0, [&] { return target->viewDragEntered(info); });
}

unsigned long draggingUpdated(id self, SEL, id info) {
  ViewTarget* target = targetOf(self);
  return target == nullptr ? 0 : runGuardedOr<unsigned long>(0, [&] { return target->viewDragUpdated(info); });
}

void draggingExited(id self, SEL, id info) {
  if (ViewTarget* target = targetOf(self)) runGuarded([&] { target->viewDragExited(info); });
}

BOOL prepareForDragOperation(id, SEL, id) { return YES; }

BOOL performDragOperation(id self, SEL, id info) {
  ViewTarget* target = targetOf(self);
  if (target == nullptr) return NO;
  return runGuardedOr<BOOL>(NO, [&]() -> BOOL { return target->viewDragPerformed(info) ? YES : NO; });
}

void concludeDragOperation(id, SEL, id) {}

// A drag the view starts may be copied, linked, moved or taken in any way.
unsigned long draggingSourceOperationMask(id, SEL, BOOL) { return 1 | 2 | 4 | 16; }

void draggedImageEnded(id self, SEL, id, objc::NSPoint, unsigned long operation) {
  if (ViewTarget* target = targetOf(self)) runGuarded([&] { target->viewDragSourceEnded(operation); });
}

void keyDown(id self, SEL selector, id event) {
  ViewTarget* target = targetOf(self);
  bool handled = false;
  if (target != nullptr) {
    runGuarded([&] { handled = target->viewKeyDown(ns::Event(event).characters()); });
  }
  if (!handled) passOn(self, selector, event);
}

Class buildViewClass(const char* name) {
  objc::ClassBuilder builder(name, "NSView");
  pointer_presence::addTo(builder);
  return builder
      .pointerIvar(kTargetIvar)
      .pointerIvar(kControlIvar)
      .method("isFlipped", &isFlipped)
      .method("isOpaque", &isOpaque)
      .method("drawRect:", &drawRect)
      .method("hitTest:", &hitTest)
      .method("acceptsFirstMouse:", &answersYes)
      .method("acceptsFirstResponder", &acceptsFirstResponder)
      .method("becomeFirstResponder", &becomeFirstResponder)
      .method("resignFirstResponder", &resignFirstResponder)
      .method("mouseDown:", &mouseEvent<kMouseDown>)
      .method("mouseDragged:", &mouseEvent<kMouseDragged>)
      .method("mouseUp:", &mouseEvent<kMouseUp>)
      .method("mouseMoved:", &mouseMoved)
      .method("rightMouseDown:", &rightMouseDown)
      .method("rightMouseDragged:", &mouseEvent<kMouseDragged>)
      .method("rightMouseUp:", &mouseEvent<kMouseUp>)
      .method("mouseEntered:", &mouseEntered)
      .method("mouseExited:", &mouseExited)
      .method("scrollWheel:", &scrollWheel)
      .method("setFrameSize:", &setFrameSize)
      .method("setFrame:", &setFrame)
      .method("keyDown:", &keyDown)
      .method("draggingEntered:", &draggingEntered)
      .method("draggingUpdated:", &draggingUpdated)
      .method("draggingExited:", &draggingExited)
      .method("prepareForDragOperation:", &prepareForDragOperation)
      .method("performDragOperation:", &performDragOperation)
      .method("concludeDragOperation:", &concludeDragOperation)
      .method("draggingSourceOperationMaskForLocal:", &draggingSourceOperationMask)
      .method("draggedImage:endedAt:operation:", &draggedImageEnded)
      .build();
}

Class contentClass() {
  static Class cls = buildViewClass("CRVContentView");
  return cls;
}

Class canvasClass() {
  static Class cls = buildViewClass("CRVCanvasView");
  return cls;
}

id makeView(Class cls, ViewTarget* target, Control* control, const base::DoubleRect& frame) {
  id view = ns::View::make(frame, cls).release();
  objc::setIvarPointer(view, kTargetIvar, target);
  objc::setIvarPointer(view, kControlIvar, control);
  // One tracking rectangle larger than any view: the window clips it to the
  // visible part, so it follows every change of size.
  constexpr double kEverywhere = 1.0e7;
  ns::View(view).addTrackingRect({0, 0, kEverywhere, kEverywhere}, view, false);
  return view;
}

// Views of the two classes (or their subclasses); a control's view may be
// any other native view, which holds no back-reference.
bool isOwnView(id view) {
  return view != nil && (objc::isKindOf(view, "CRVContentView") || objc::isKindOf(view, "CRVCanvasView"));
}

}  // namespace

void registerClasses() {
  contentClass();
  canvasClass();
}

id makeContentView(ViewTarget* target, const base::DoubleRect& frame) {
  return makeView(contentClass(), target, nullptr, frame);
}

id makeCanvasView(ViewTarget* target, Control* control, const base::DoubleRect& frame) {
  return makeView(canvasClass(), target, control, frame);
}

void detach(id view) {
  if (!isOwnView(view)) return;
  objc::setIvarPointer(view, kTargetIvar, nullptr);
  objc::setIvarPointer(view, kControlIvar, nullptr);
}

Control* controlOf(id view) {
  if (view == nil || !objc::isKindOf(view, "CRVCanvasView")) return nullptr;
  return static_cast<Control*>(objc::ivarPointer(view, kControlIvar));
}

}  // namespace crv::native_views
