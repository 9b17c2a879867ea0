#pragma once
// NSBitmapImageRep: a picture's pixels, read from a file or filled in place.

#include "GraphicsContext.h"
#include "Object.h"
#include "String.h"
#include "objc/Ref.h"

#include <string_view>

namespace ns {

class BitmapImageRep : public Object {
 public:
  using Object::Object;
  // The first picture in a file GNUstep can read (autoreleased); nil when
  // it cannot.
  static BitmapImageRep withContentsOfFile(std::string_view path) {
    return BitmapImageRep(
        sendToClass<"NSBitmapImageRep", id, "imageRepWithContentsOfFile:">(String::make(path).get()));
  }
  // A new bitmap of premultiplied RGBA pixels, eight bits a sample and rows
  // packed, with memory of its own; owned by the caller.
  static objc::Ref makeRGBA(NSInteger width, NSInteger height) {
    unsigned char** noPlanes = nullptr;
    id allocated = sendToClass<"NSBitmapImageRep", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(
        allocated,
        objc::selector<"initWithBitmapDataPlanes:pixelsWide:pixelsHigh:bitsPerSample:samplesPerPixel:hasAlpha:"
                       "isPlanar:colorSpaceName:bitmapFormat:bytesPerRow:bitsPerPixel:">(),
        noPlanes, width, height, NSInteger{8}, NSInteger{4}, BOOL{YES}, BOOL{NO},
        String::make("NSCalibratedRGBColorSpace").get(), 0u, width * 4, NSInteger{32}));
  }

  // A new bitmap of what is drawn in `rect` of the view or picture that has
  // the focus, owned by the caller.
  static objc::Ref fromFocusedView(const base::DoubleRect& rect) {
    id allocated = sendToClass<"NSBitmapImageRep", id, "alloc">();
    return objc::Ref::adopt(
        objc::send<id>(allocated, objc::selector<"initWithFocusedViewRect:">(), objc::toNative(rect)));
  }

  NSInteger pixelsWide() const { return send<NSInteger, "pixelsWide">(); }
  NSInteger pixelsHigh() const { return send<NSInteger, "pixelsHigh">(); }
  // How the pixels are laid out.
  bool hasAlpha() const { return send<BOOL, "hasAlpha">() != NO; }
  bool isPlanar() const { return send<BOOL, "isPlanar">() != NO; }
  NSInteger bytesPerRow() const { return send<NSInteger, "bytesPerRow">(); }
  NSInteger bitsPerPixel() const { return send<NSInteger, "bitsPerPixel">(); }
  NSInteger samplesPerPixel() const { return send<NSInteger, "samplesPerPixel">(); }
  NSInteger bitsPerSample() const { return send<NSInteger, "bitsPerSample">(); }
  // NSBitmapFormat bits (alpha first, not premultiplied ...), an unsigned
  // int in GNUstep.
  unsigned int bitmapFormat() const { return send<unsigned int, "bitmapFormat">(); }
  // The colour of one pixel (autoreleased), in the picture's colour space.
  id colorAt(NSInteger x, NSInteger y) const { return send<id, "colorAtX:y:">(x, y); }
  // The pixels, row after row from the top.
  unsigned char* bitmapData() const { return send<unsigned char*, "bitmapData">(); }
  // Draws the whole bitmap into `rect` of the current context with
  // `operation`, respecting a flipped context; false when it could not.
  bool drawInRect(const base::DoubleRect& rect, CompositingOperation operation, double fraction) const {
    return send<BOOL, "drawInRect:fromRect:operation:fraction:respectFlipped:hints:">(
               objc::toNative(rect), objc::NSRect{}, NSUInteger{operation}, fraction, YES, id{nil}) != NO;
  }
  // The size it is drawn at, in points.
  void setSize(const base::DoubleSize& size) const { send<void, "setSize:">(objc::toNative(size)); }
};

}  // namespace ns
