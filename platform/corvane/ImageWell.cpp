/*
 * Registers CRVImageView, a runtime subclass of NSImageView that keeps the image it was given and
 * its tint colour in two instance variables, each holding one retain. Its setImage: and
 * setContentTintColor: overrides store the value and then call showImage, which hands the
 * superclass either that image or a tinted copy of it. The image getter returns the stored image,
 * never the copy. ImageWell wraps a view of this class, made non-editable, so clicks pass through
 * it.
 */
#include "ImageWell.h"

#include "NativeControlViews.h"
#include "objc/NativeGeometry.h"
#include "Picture.h"
#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/Color.h"
#include "objc/ns/GraphicsContext.h"
#include "objc/ns/ImageView.h"
#include "objc/ns/Resources.h"

namespace crv {
namespace {

constexpr const char* kOriginalIvar = "crvOriginalImage";
constexpr const char* kTintIvar = "crvTintColor";

id heldObject(id view, const char* ivar) { return static_cast<id>(objc::ivarPointer(view, ivar)); }

// Keeps one retain of `object` in the instance variable.
void holdObject(id view, const char* ivar, id object) {
  // Storing the same object again does nothing, so its retain is neither dropped nor taken twice.
  id old = heldObject(view, ivar);
  if (old == object) return;
  const objc::Ref previous = objc::Ref::adopt(old);  // let go once the new one is held
  // The new retain passes to the instance variable, which keeps it until the next holdObject on
  // that name.
  objc::setIvarPointer(view, ivar, objc::Ref::retain(object).release());
}


// Only a template image with a tint set is shown as a tinted copy; any other image, or nil, goes
// to the superclass unchanged.
void showImage(id self) {
  id image = heldObject(self, kOriginalIvar);
  id tint = heldObject(self, kTintIvar);
  const bool isTemplate = image != nil && objc::respondsTo(image, "isTemplate") &&
                          ns::Image(image).isTemplate();
  id shown = image != nil && tint != nil && isTemplate ? tintedTemplateCopy(image, tint) : image;
  objc::sendSuper<void, id>(self, objc::classNamed("NSImageView"), objc::sel("setImage:"), shown);
}

// The original stays held so that a later tint change can tint it again, and so that image returns
// what was set.
void setImage(id self, SEL, id image) {
  runGuarded([&] {
    holdObject(self, kOriginalIvar, image);
    showImage(self);
  });
}

// Returns the stored original, so reading the image back gives what was set even while a tinted
// copy is shown.
id image(id self, SEL) { return heldObject(self, kOriginalIvar); }

void setContentTintColor(id self, SEL, id color) {
  runGuarded([&] {
    holdObject(self, kTintIvar, color);
    showImage(self);
  });
}

id contentTintColor(id self, SEL) { return heldObject(self, kTintIvar); }

// A well the user cannot edit lets the mouse through to the view it lies
// on, as the home platform's image view passes such clicks on: a picture on
// a clickable tile is part of the tile.
id hitTest(id self, SEL selector, objc::NSPoint point) {
  // Returning nil for a non-editable view makes hit testing skip it and pick the view beneath; the
  // ImageWell constructor always makes it non-editable.
  if (!ns::ImageView(self).isEditable()) return nil;
  return objc::sendSuper<id, objc::NSPoint>(self, objc::classNamed("NSImageView"), selector, point);
}

// Setting both to nil releases the retains they hold before the superclass tears the view down.
void dealloc(id self, SEL selector) {
  holdObject(self, kOriginalIvar, nil);
  holdObject(self, kTintIvar, nil);
  objc::sendSuper<void>(self, objc::classNamed("NSImageView"), selector);
}

}  // namespace

// The function-local static builds and registers the class only on the first call.
Class imageViewClass() {
  static Class cls = objc::ClassBuilder("CRVImageView", "NSImageView")
                         .pointerIvar(kOriginalIvar)
                         .pointerIvar(kTintIvar)
                         .method("setImage:", &setImage)
                         .method("image", &image)
                         .method("setContentTintColor:", &setContentTintColor)
                         .method("contentTintColor", &contentTintColor)
                         .method("hitTest:", &hitTest)
                         .method("dealloc", &dealloc)
                         .build();
  return cls;
}

ImageWell::ImageWell(Window& window, const base::IntRect& bounds) : Control(window) {
  attachView(makeNativeView(imageViewClass(), bounds), bounds);
  // Non-editable, so hitTest lets clicks through to the view underneath.
  ns::ImageView(native()).setEditable(false);
  setTabStop(false);
}

// Goes through the setImage: override, so the current tint applies to template images.
void ImageWell::setImage(id nativeImage) { ns::ImageView(native()).setImage(nativeImage); }
void ImageWell::setImage(const Picture& picture) { setImage(picture.nativeImage().get()); }
id ImageWell::Image() const { return ns::ImageView(native()).image(); }

ImageWell::FrameStyle ImageWell::Frame() const {
  // The enum's numbers are passed straight through as the native values, in both directions.
  return static_cast<FrameStyle>(ns::ImageView(native()).imageFrameStyle());
}
void ImageWell::setFrame(FrameStyle style) {
  ns::ImageView(native()).setImageFrameStyle(static_cast<ns::ImageFrameStyle>(style));
}

ImageWell::Scaling ImageWell::ImageScaling() const {
  return static_cast<Scaling>(ns::ImageView(native()).imageScaling());
}
void ImageWell::setImageScaling(Scaling scaling) {
  ns::ImageView(native()).setImageScaling(static_cast<objc::NSUInteger>(scaling));
}

// The pool drains the autoreleased native colour; a nil tint shows template images as they are.
void ImageWell::setTint(std::optional<Color> tint) {
  tint_ = tint;
  objc::AutoreleasePool pool;
  ns::ImageView(native()).setContentTintColor(tint ? nativeColor(*tint) : id{nil});
}

namespace {

// A new image of `size` (autoreleased) with `image` drawn over all of it,
// then `finish` drawn into it.
template <typename Finish>
id drawnCopy(id image, const base::DoubleSize& size, Finish finish) {
  objc::Ref copy = ns::Image::make(size);
  const ns::Image picture(copy.get());
  // Drawing goes into the new image between lockFocus and unlockFocus, so finish must run inside
  // them.
  picture.lockFocus();
  ns::Image(image).drawOver({0, 0, size.width, size.height}, 1.0);
  finish();
  picture.unlockFocus();
  return copy.autorelease();
}

}  // namespace

id tintedTemplateCopy(id image, id tint) {
  const auto size = ns::Image(image).size();
  // An image with no area is returned as it is, not copied.
  if (size.width <= 0 || size.height <= 0) return image;
  return drawnCopy(image, size, [&] {
    ns::Color(tint).set();
    // The tint goes only where the image has drawn (source atop).
    ns::GraphicsContext::current().compositeRect({0, 0, size.width, size.height}, ns::CompositeSourceAtop);
  });
}

id resizedCopy(id image, const base::DoubleSize& size) {
  // A nil image or a size with no area returns the argument itself, not a copy.
  if (image == nil || size.width <= 0 || size.height <= 0) return image;
  return drawnCopy(image, size, [] {});
}

}  // namespace crv
