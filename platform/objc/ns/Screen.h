#pragma once
// NSScreen: the displays, their frames and their description.

#include "Collections.h"
#include "Number.h"
#include "Object.h"
#include "String.h"

#include <cstdint>
#include <string>

namespace ns {

class Screen : public Object {
 public:
  using Object::Object;

  // Every display, the main one (with the menu bar) first.
  static Array screens() { return Array(sendToClass<"NSScreen", id, "screens">()); }
  static Screen mainScreen() { return Screen(sendToClass<"NSScreen", id, "mainScreen">()); }

  // Native bottom-left coordinates.
  base::DoubleRect frame() const { return objc::fromNative(send<objc::NSRect, "frame">()); }
  base::DoubleRect visibleFrame() const { return objc::fromNative(send<objc::NSRect, "visibleFrame">()); }
  double backingScaleFactor() const { return send<double, "backingScaleFactor">(); }
  Dictionary deviceDescription() const { return Dictionary(send<id, "deviceDescription">()); }
  // The display's number ("NSScreenNumber" of its description).
  std::uint32_t displayID() const {
    return static_cast<std::uint32_t>(Number(deviceDescription().objectForKey("NSScreenNumber")).unsignedIntegerValue());
  }
  // The display's size in pixels ("NSDeviceSize" of its description).
  base::DoubleSize deviceSize() const { return Value(deviceDescription().objectForKey("NSDeviceSize")).sizeValue(); }

  // Answered only by displays that have them: check respondsTo first.
  std::string localizedName() const { return String(send<id, "localizedName">()).text(); }
  base::DoubleEdgeInsets safeAreaInsets() const {
    return objc::fromNative(send<objc::NSEdgeInsets, "safeAreaInsets">());
  }
  base::DoubleRect auxiliaryTopLeftArea() const {
    return objc::fromNative(send<objc::NSRect, "auxiliaryTopLeftArea">());
  }
  base::DoubleRect auxiliaryTopRightArea() const {
    return objc::fromNative(send<objc::NSRect, "auxiliaryTopRightArea">());
  }
};

}  // namespace ns
