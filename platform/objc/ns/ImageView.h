#pragma once
// NSImageView: one image, its frame and its scaling.

#include "Control.h"

namespace ns {

// NSImageFrameStyle (an unsigned int here).
enum ImageFrameStyle : unsigned int {
  ImageFrameNone = 0,
};

// NSImageScaling.
enum ImageScaling : NSUInteger {
  ImageScaleProportionallyDown = 0,
  ImageScaleAxesIndependently = 1,
  ImageScaleNone = 2,
  ImageScaleProportionallyUpOrDown = 3,
};

class ImageView : public Control {
 public:
  using Control::Control;

  id image() const { return send<id, "image">(); }
  void setImage(id image) const { send<void, "setImage:">(image); }
  ImageFrameStyle imageFrameStyle() const { return send<ImageFrameStyle, "imageFrameStyle">(); }
  void setImageFrameStyle(ImageFrameStyle style) const { send<void, "setImageFrameStyle:">(style); }
  NSUInteger imageScaling() const { return send<NSUInteger, "imageScaling">(); }
  void setImageScaling(NSUInteger scaling) const { send<void, "setImageScaling:">(scaling); }
  bool isEditable() const { return send<BOOL, "isEditable">() != NO; }
  void setEditable(bool editable) const { send<void, "setEditable:">(objc::toBOOL(editable)); }
  // The colour template images are drawn in (nil: as they are); only where
  // the view answers it (check respondsTo first).
  void setContentTintColor(id color) const { send<void, "setContentTintColor:">(color); }
};

}  // namespace ns
