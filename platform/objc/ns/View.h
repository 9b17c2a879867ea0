#pragma once
// NSView: frame, bounds, transparency, visibility, the view tree and redraw.

#include "Collections.h"
#include "Object.h"
#include "objc/Ref.h"

namespace ns {

// How a view follows its superview's size (NSAutoresizingMaskOptions).
enum AutoresizingMask : NSUInteger {
  ViewNotSizable = 0,
  ViewMinXMargin = 1,
  ViewWidthSizable = 2,
  ViewMaxXMargin = 4,
  ViewMinYMargin = 8,
  ViewHeightSizable = 16,
  ViewMaxYMargin = 32,
};

// Where a view or window goes relative to another. GNUstep's own values and
// type (an unsigned int), which differ from those of the home platform.
enum WindowOrderingMode : unsigned int {
  WindowAbove = 0,
  WindowBelow = 1,
  WindowOut = 2,
};

class Window;

class View : public Object {
 public:
  using Object::Object;
  // A new view with that frame, owned by the caller: a plain NSView, or one
  // of the class `cls`.
  static objc::Ref make(const base::DoubleRect& frame, Class cls = Nil) {
    id allocated = cls == Nil ? sendToClass<"NSView", id, "alloc">()
                              : objc::send<id>(reinterpret_cast<id>(cls), objc::selector<"alloc">());
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithFrame:">(), objc::toNative(frame)));
  }

  base::DoubleRect frame() const { return objc::fromNative(send<objc::NSRect, "frame">()); }
  void setFrame(const base::DoubleRect& frame) const { send<void, "setFrame:">(objc::toNative(frame)); }
  base::DoubleRect bounds() const { return objc::fromNative(send<objc::NSRect, "bounds">()); }
  // The part of the bounds that the views it lies in do not clip away.
  base::DoubleRect visibleRect() const { return objc::fromNative(send<objc::NSRect, "visibleRect">()); }
  void setBounds(const base::DoubleRect& bounds) const { send<void, "setBounds:">(objc::toNative(bounds)); }
  double alphaValue() const { return send<double, "alphaValue">(); }
  void setAlphaValue(double alpha) const { send<void, "setAlphaValue:">(alpha); }
  bool isHidden() const { return send<BOOL, "isHidden">() != NO; }
  void setHidden(bool hidden) const { send<void, "setHidden:">(objc::toBOOL(hidden)); }
  bool isFlipped() const { return send<BOOL, "isFlipped">() != NO; }
  bool isOpaque() const { return send<BOOL, "isOpaque">() != NO; }
  NSUInteger autoresizingMask() const { return send<NSUInteger, "autoresizingMask">(); }
  void setAutoresizingMask(NSUInteger mask) const { send<void, "setAutoresizingMask:">(mask); }

  View superview() const { return View(send<id, "superview">()); }
  Array subviews() const { return Array(send<id, "subviews">()); }
  void addSubview(View view) const { send<void, "addSubview:">(view.get()); }
  void addSubview(View view, WindowOrderingMode place, View relativeTo) const {
    send<void, "addSubview:positioned:relativeTo:">(view.get(), place, relativeTo.get());
  }
  void removeFromSuperview() const { send<void, "removeFromSuperview">(); }
  void removeFromSuperviewWithoutNeedingDisplay() const { send<void, "removeFromSuperviewWithoutNeedingDisplay">(); }
  // A rectangle of this view in the coordinates of `other` (the window's base
  // coordinates when nil).
  base::DoubleRect convertRectToView(const base::DoubleRect& rect, id other) const {
    return objc::fromNative(send<objc::NSRect, "convertRect:toView:">(objc::toNative(rect), other));
  }
  base::DoublePoint convertPointToView(const base::DoublePoint& point, id other) const {
    return objc::fromNative(send<objc::NSPoint, "convertPoint:toView:">(objc::toNative(point), other));
  }
  base::DoublePoint convertPointFromView(const base::DoublePoint& point, id other) const {
    return objc::fromNative(send<objc::NSPoint, "convertPoint:fromView:">(objc::toNative(point), other));
  }
  // The window the view is in (nil when in none).
  id window() const { return send<id, "window">(); }

  bool needsDisplay() const { return send<BOOL, "needsDisplay">() != NO; }
  // Whether the view posts NSViewBoundsDidChangeNotification.
  void setPostsBoundsChangedNotifications(bool posts) const {
    send<void, "setPostsBoundsChangedNotifications:">(objc::toBOOL(posts));
  }
  void setNeedsDisplay(bool needed = true) const { send<void, "setNeedsDisplay:">(objc::toBOOL(needed)); }
  // Drawing goes into the view between these two.
  void lockFocus() const { send<void, "lockFocus">(); }
  void unlockFocus() const { send<void, "unlockFocus">(); }
  // The view drawing is focused on now (lockFocus), nil when none.
  static View focusView() { return View(sendToClass<"NSView", id, "focusView">()); }
  // Marks only that part of the view (its own coordinates) for drawing.
  void setNeedsDisplayInRect(const base::DoubleRect& rect) const {
    send<void, "setNeedsDisplayInRect:">(objc::toNative(rect));
  }

  // Layer backing: a view that wants a layer draws at its alpha value
  // (platform/macos supplies the messages GNUstep lacks).
  bool wantsLayer() const { return send<BOOL, "wantsLayer">() != NO; }
  void setWantsLayer(bool wants) const { send<void, "setWantsLayer:">(objc::toBOOL(wants)); }
  void updateLayer() const { send<void, "updateLayer">(); }

  // A rectangle in another view's coordinates (nil: the window's).
  base::DoubleRect convertRectToView(const base::DoubleRect& rect, View to) const {
    return objc::fromNative(send<objc::NSRect, "convertRect:toView:">(objc::toNative(rect), to.get()));
  }
  base::DoubleRect convertRectFromView(const base::DoubleRect& rect, View from) const {
    return objc::fromNative(send<objc::NSRect, "convertRect:fromView:">(objc::toNative(rect), from.get()));
  }
  bool isHiddenOrHasHiddenAncestor() const { return send<BOOL, "isHiddenOrHasHiddenAncestor">() != NO; }
  // The help text shown under the pointer (nil: none).
  id toolTip() const { return send<id, "toolTip">(); }
  void setToolTip(id text) const { send<void, "setToolTip:">(text); }
  // The view the Tab key goes to from this one.
  void setNextKeyView(View next) const { send<void, "setNextKeyView:">(next.get()); }
  // The pasteboard types the view takes in drops (an NSArray of strings).
  void registerForDraggedTypes(id types) const { send<void, "registerForDraggedTypes:">(types); }
  // A bitmap (autoreleased) to cache what the view draws in `rect`, and
  // drawing it there.
  id bitmapImageRepForCachingDisplayInRect(const base::DoubleRect& rect) const {
    return send<id, "bitmapImageRepForCachingDisplayInRect:">(objc::toNative(rect));
  }
  void cacheDisplayInRect(const base::DoubleRect& rect, id bitmap) const {
    send<void, "cacheDisplayInRect:toBitmapImageRep:">(objc::toNative(rect), bitmap);
  }
  // Sends mouseEntered: and mouseExited: to `owner` as the pointer crosses
  // `rect`; answers the rectangle's tag.
  NSInteger addTrackingRect(const base::DoubleRect& rect, id owner, bool assumeInside) const {
    return send<NSInteger, "addTrackingRect:owner:userData:assumeInside:">(objc::toNative(rect), owner,
                                                                           static_cast<void*>(nullptr),
                                                                           objc::toBOOL(assumeInside));
  }
  // Drags `image` from `at` (its lower-left corner, in the view's
  // coordinates) with what `pasteboard` holds, the view its source; returns
  // when the drag ends. `event` is the mouse event that started it.
  void dragImage(id image, const base::DoublePoint& at, id event, id pasteboard, bool slideBack) const {
    send<void, "dragImage:at:offset:event:pasteboard:source:slideBack:">(
        image, objc::toNative(at), objc::NSSize{}, event, pasteboard, get(), objc::toBOOL(slideBack));
  }

  // A mouse press `event` delivered to the view (nil: one made up where the
  // view tracks the mouse itself).
  void mouseDown(id event) const { send<void, "mouseDown:">(event); }

  // The animating proxy: setters sent to it animate inside an open grouping.
  View animator() const { return View(send<id, "animator">()); }
};

}  // namespace ns
