#pragma once
// The messages AppKit sends a window's delegate (NSWindowDelegate): the
// typed face for code that stands in for AppKit, as the bridge's tests do.

#include "NotificationCenter.h"
#include "Object.h"

namespace ns {

class WindowDelegate : public Object {
 public:
  using Object::Object;
  // The window is about to move; `notification` names it as its object.
  void windowWillMove(Notification notification) const { send<void, "windowWillMove:">(notification.get()); }
  // The window moved to another screen.
  void windowDidChangeScreen(Notification notification) const {
    send<void, "windowDidChangeScreen:">(notification.get());
  }
  // Where `sheet` (nil: any) of `window` hangs: the delegate's answer to the
  // proposed rectangle (the window's coordinates).
  base::DoubleRect willPositionSheet(id window, id sheet, const base::DoubleRect& proposed) const {
    return objc::fromNative(
        send<objc::NSRect, "window:willPositionSheet:usingRect:">(window, sheet, objc::toNative(proposed)));
  }
  // The presentation options (NSApplicationPresentationOptions) for the
  // window in full screen: the delegate's answer to the proposed ones.
  NSUInteger willUseFullScreenPresentationOptions(id window, NSUInteger proposed) const {
    return send<NSUInteger, "window:willUseFullScreenPresentationOptions:">(window, proposed);
  }
};

}  // namespace ns
