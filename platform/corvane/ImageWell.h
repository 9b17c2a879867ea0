#pragma once
// The class library's image well: a native image view (of the runtime class
// CRVImageView) that shows one image, with a frame style, a scaling and a
// tint for template images. The user does not edit it, and the mouse goes
// through it to the view it lies on.

#include "PackedColor.h"
#include "ControlObject.h"

#include <optional>

namespace crv {

class Picture;

class ImageWell : public Control {
 public:
  enum class FrameStyle { None = 0, Photo = 1, GrayBezel = 2, Groove = 3, Button = 4 };
  enum class Scaling { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };

  ImageWell(Window& window, const base::IntRect& bounds);

  // A native image (NSImage; nil empties the well) or a picture.
  void setImage(id nativeImage);
  void setImage(const Picture& picture);
  id Image() const;

  FrameStyle Frame() const;
  void setFrame(FrameStyle style);
  Scaling ImageScaling() const;
  void setImageScaling(Scaling scaling);
  // A template image is drawn in the tint colour; none draws it as it is.
  std::optional<Color> Tint() const { return tint_; }
  void setTint(std::optional<Color> tint);

  id focusView() const override { return nil; }

 private:
  std::optional<Color> tint_;
};

// A copy of a template image (NSImage) painted in `tint` where the image is
// opaque (autoreleased): how a template shows in a colour of its own.
id tintedTemplateCopy(id image, id tint);
// A copy of an image (NSImage) drawn at `size` (autoreleased): a picture
// that keeps a margin inside a button that would scale it to fit.
id resizedCopy(id image, const base::DoubleSize& size);

// The native class CRVImageView, registered on first use: an image view that
// answers setContentTintColor: and contentTintColor, and draws template
// images in the tint colour while it has one.
Class imageViewClass();

}  // namespace crv
