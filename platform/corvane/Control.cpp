#include "Control.h"

#include "NativeViews.h"
#include "Screens.h"
#include "Window.h"

namespace crv {
namespace {

objc::NSRect nsRect(const Rect& r) { return objc::makeRect(r.left, r.top, r.width, r.height); }

}  // namespace

Control::Control(Window& window) : window_(&window) {}

void Control::attachView(objc::Ref view, const Rect& bounds) {
  view_ = std::move(view);
  // Content views are flipped, so a control's frame is its top-left rectangle.
  objc::send<void, objc::NSRect>(view_.get(), "setFrame:", nsRect(bounds));
  if (window_ != nullptr) objc::send<void, id>(window_->contentView(), "addSubview:", view_.get());
}

Control::~Control() {
  native_views::detach(view_.get());
  objc::send<void>(view_.get(), "removeFromSuperview");
}

Control* Control::fromNative(id view) { return native_views::controlOf(view); }

void Control::detachFromWindow() { window_ = nullptr; }

Rect Control::Bounds() const {
  const auto f = objc::send<objc::NSRect>(view_.get(), "frame");
  return Rect{truncateCoordinate(f.origin.x), truncateCoordinate(f.origin.y), truncateCoordinate(f.size.width),
              truncateCoordinate(f.size.height)};
}
int Control::Left() const { return Bounds().left; }
int Control::Top() const { return Bounds().top; }
int Control::Width() const { return Bounds().width; }
int Control::Height() const { return Bounds().height; }

void Control::setBounds(const Rect& bounds) {
  objc::send<void, objc::NSRect>(view_.get(), "setFrame:", nsRect(bounds));
  Invalidate();
}

bool Control::Visible() const { return objc::send<unsigned char>(view_.get(), "isHidden") == NO; }
void Control::setVisible(bool visible) {
  objc::send<void, unsigned char>(view_.get(), "setHidden:", visible ? NO : YES);
}

void Control::setEnabled(bool enabled) {
  enabled_ = enabled;
  Invalidate();
}

void Control::Invalidate() { objc::send<void, unsigned char>(view_.get(), "setNeedsDisplay:", YES); }

}  // namespace crv
