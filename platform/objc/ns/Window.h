#pragma once
// NSWindow: frame, transparency, ordering, level, behaviour and state.

#include "Collections.h"
#include "Object.h"
#include "String.h"
#include "View.h"
#include "objc/Ref.h"

#include <string>

namespace ns {

// NSWindowStyleMask.
enum WindowStyleMask : NSUInteger {
  WindowStyleMaskBorderless = 0,
  WindowStyleMaskTitled = 1 << 0,
  WindowStyleMaskClosable = 1 << 1,
  WindowStyleMaskMiniaturizable = 1 << 2,
  WindowStyleMaskResizable = 1 << 3,
  WindowStyleMaskFullScreen = 1 << 14,
  WindowStyleMaskFullSizeContentView = 1 << 15,
};

// NSWindowButton.
enum WindowButton : NSUInteger { WindowCloseButton = 0, WindowMiniaturizeButton = 1, WindowZoomButton = 2 };

// NSWindowAnimationBehavior, NSWindowTabbingMode and NSWindowTitleVisibility.
enum WindowAnimationBehavior : NSInteger { WindowAnimationBehaviorDocumentWindow = 3 };
enum WindowTabbingMode : NSInteger { WindowTabbingModeDisallowed = 2 };
enum WindowTitleVisibility : NSInteger { WindowTitleVisible = 0, WindowTitleHidden = 1 };

// NSBackingStoreType.
enum BackingStoreType : NSUInteger {
  BackingStoreRetained = 0,
  BackingStoreNonretained = 1,
  BackingStoreBuffered = 2,
};

// NSWindowCollectionBehavior: how a window takes part in spaces, the window
// overview and full screen.
enum WindowCollectionBehavior : NSUInteger {
  WindowCollectionBehaviorDefault = 0,
  WindowCollectionBehaviorCanJoinAllSpaces = 1 << 0,
  WindowCollectionBehaviorMoveToActiveSpace = 1 << 1,
  WindowCollectionBehaviorManaged = 1 << 2,
  WindowCollectionBehaviorTransient = 1 << 3,
  WindowCollectionBehaviorStationary = 1 << 4,
  WindowCollectionBehaviorParticipatesInCycle = 1 << 5,
  WindowCollectionBehaviorIgnoresCycle = 1 << 6,
  WindowCollectionBehaviorFullScreenPrimary = 1 << 7,
  WindowCollectionBehaviorFullScreenAuxiliary = 1 << 8,
  WindowCollectionBehaviorFullScreenNone = 1 << 9,
};

class Window : public Object {
 public:
  using Object::Object;
  // A new window with that content rectangle (native coordinates), owned by
  // the caller: it is not released when it closes. Of the class `cls` when
  // given (an NSWindow subclass).
  static objc::Ref make(const base::DoubleRect& content, NSUInteger styleMask, bool deferred = false, Class cls = Nil);

  // The frame in native bottom-left screen coordinates.
  base::DoubleRect frame() const { return objc::fromNative(send<objc::NSRect, "frame">()); }
  void setFrame(const base::DoubleRect& frame, bool display) const {
    send<void, "setFrame:display:">(objc::toNative(frame), objc::toBOOL(display));
  }
  void setFrame(const base::DoubleRect& frame, bool display, bool animate) const {
    send<void, "setFrame:display:animate:">(objc::toNative(frame), objc::toBOOL(display), objc::toBOOL(animate));
  }
  // How long an animated change to `frame` takes, in seconds.
  double animationResizeTime(const base::DoubleRect& frame) const {
    return send<double, "animationResizeTime:">(objc::toNative(frame));
  }
  base::DoubleRect contentRectForFrameRect(const base::DoubleRect& frame) const {
    return objc::fromNative(send<objc::NSRect, "contentRectForFrameRect:">(objc::toNative(frame)));
  }
  base::DoubleRect frameRectForContentRect(const base::DoubleRect& content) const {
    return objc::fromNative(send<objc::NSRect, "frameRectForContentRect:">(objc::toNative(content)));
  }
  // GNUstep's own placement of the frame on the window system, which skips
  // setFrame:'s check for an unchanged frame; check respondsTo first.
  void applyFrame(const base::DoubleRect& frame) const { send<void, "_applyFrame:">(objc::toNative(frame)); }
  // Moves the window so that its frame's top-left corner is at `point`.
  void setFrameTopLeftPoint(const base::DoublePoint& point) const {
    send<void, "setFrameTopLeftPoint:">(objc::toNative(point));
  }
  // A point of the window's base coordinates in screen coordinates.
  base::DoublePoint convertBaseToScreen(const base::DoublePoint& point) const {
    return objc::fromNative(send<objc::NSPoint, "convertBaseToScreen:">(objc::toNative(point)));
  }
  // A point on the screen in the window's base coordinates.
  base::DoublePoint convertScreenToBase(const base::DoublePoint& point) const {
    return objc::fromNative(send<objc::NSPoint, "convertScreenToBase:">(objc::toNative(point)));
  }

  // The limits the user can resize the content to.
  base::DoubleSize contentMinSize() const { return objc::fromNative(send<objc::NSSize, "contentMinSize">()); }
  base::DoubleSize contentMaxSize() const { return objc::fromNative(send<objc::NSSize, "contentMaxSize">()); }
  void setContentMinSize(const base::DoubleSize& size) const { send<void, "setContentMinSize:">(objc::toNative(size)); }
  void setContentMaxSize(const base::DoubleSize& size) const { send<void, "setContentMaxSize:">(objc::toNative(size)); }

  double alphaValue() const { return send<double, "alphaValue">(); }
  void setAlphaValue(double alpha) const { send<void, "setAlphaValue:">(alpha); }
  bool isOpaque() const { return send<BOOL, "isOpaque">() != NO; }
  // NSWindowOcclusionState bits (2: visible); only where the system has it.
  NSUInteger occlusionState() const { return send<NSUInteger, "occlusionState">(); }
  void setOpaque(bool opaque) const { send<void, "setOpaque:">(objc::toBOOL(opaque)); }
  bool hasShadow() const { return send<BOOL, "hasShadow">() != NO; }
  void setHasShadow(bool shadow) const { send<void, "setHasShadow:">(objc::toBOOL(shadow)); }
  id backgroundColor() const { return send<id, "backgroundColor">(); }
  void setBackgroundColor(id color) const { send<void, "setBackgroundColor:">(color); }
  void setReleasedWhenClosed(bool released) const { send<void, "setReleasedWhenClosed:">(objc::toBOOL(released)); }
  void setIgnoresMouseEvents(bool ignores) const { send<void, "setIgnoresMouseEvents:">(objc::toBOOL(ignores)); }
  // A point of the window's base coordinates on the screen (native, bottom-left).
  base::DoublePoint convertPointToScreen(const base::DoublePoint& point) const {
    if (respondsTo("convertPointToScreen:")) {
      return objc::fromNative(send<objc::NSPoint, "convertPointToScreen:">(objc::toNative(point)));
    }
    const objc::NSRect onScreen =
        send<objc::NSRect, "convertRectToScreen:">(objc::toNative(base::DoubleRect(point.x, point.y, 0, 0)));
    return objc::fromNative(onScreen.origin);
  }

  NSInteger level() const { return send<NSInteger, "level">(); }
  void setLevel(NSInteger level) const { send<void, "setLevel:">(level); }
  NSUInteger styleMask() const { return send<NSUInteger, "styleMask">(); }
  // Only where the system has it: check respondsTo first.
  void setStyleMask(NSUInteger styleMask) const { send<void, "setStyleMask:">(styleMask); }
  NSUInteger collectionBehavior() const { return send<NSUInteger, "collectionBehavior">(); }
  void setCollectionBehavior(NSUInteger behavior) const { send<void, "setCollectionBehavior:">(behavior); }
  void setCanHide(bool canHide) const { send<void, "setCanHide:">(objc::toBOOL(canHide)); }
  void setHidesOnDeactivate(bool hides) const { send<void, "setHidesOnDeactivate:">(objc::toBOOL(hides)); }
  void setExcludedFromWindowsMenu(bool excluded) const {
    send<void, "setExcludedFromWindowsMenu:">(objc::toBOOL(excluded));
  }

  bool isVisible() const { return send<BOOL, "isVisible">() != NO; }
  bool isMainWindow() const { return send<BOOL, "isMainWindow">() != NO; }
  bool isKeyWindow() const { return send<BOOL, "isKeyWindow">() != NO; }
  void makeMainWindow() const { send<void, "makeMainWindow">(); }
  bool canBecomeKeyWindow() const { return send<BOOL, "canBecomeKeyWindow">() != NO; }
  void makeKeyWindow() const { send<void, "makeKeyWindow">(); }
  void orderFront() const { send<void, "orderFront:">(id{nil}); }
  void orderOut() const { send<void, "orderOut:">(id{nil}); }
  void makeKeyAndOrderFront() const { send<void, "makeKeyAndOrderFront:">(id{nil}); }
  void close() const { send<void, "close">(); }
  // Draws the whole window now.
  void display() const { send<void, "display">(); }
  // Draws the views that were marked as needing it, now.
  void displayIfNeeded() const { send<void, "displayIfNeeded">(); }
  // Puts what was drawn into the window's buffer on the screen.
  void flushWindow() const { send<void, "flushWindow">(); }
  void miniaturize() const { send<void, "miniaturize:">(id{nil}); }
  void zoom() const { send<void, "zoom:">(id{nil}); }
  // Centres the window a little above the middle of its display.
  void center() const { send<void, "center">(); }
  // Into or out of full screen (the kit installs the method where the system
  // lacks it).
  void toggleFullScreen() const { send<void, "toggleFullScreen:">(id{nil}); }

  std::string title() const { return String(send<id, "title">()).text(); }
  // The file the window shows (an NSURL), nil when none.
  id representedURL() const { return send<id, "representedURL">(); }
  void setRepresentedURL(id url) const { send<void, "setRepresentedURL:">(url); }
  // GNUstep's own record of the file shown: a path, or "Window" for none.
  String representedFilename() const { return String(send<id, "representedFilename">()); }
  void setRepresentedFilename(String path) const { send<void, "setRepresentedFilename:">(path.get()); }
  void setTitle(std::string_view title) const { send<void, "setTitle:">(String::make(title).get()); }
  // The display the window is on (nil when on none).
  id screen() const { return send<id, "screen">(); }
  View contentView() const { return View(send<id, "contentView">()); }
  void setContentView(View view) const { send<void, "setContentView:">(view.get()); }
  // The view or other responder that has the keyboard (nil when none).
  id firstResponder() const { return send<id, "firstResponder">(); }
  // False when the current responder would not resign.
  bool makeFirstResponder(id responder) const { return send<BOOL, "makeFirstResponder:">(responder) != NO; }
  void setAcceptsMouseMovedEvents(bool accepts) const {
    send<void, "setAcceptsMouseMovedEvents:">(objc::toBOOL(accepts));
  }
  id delegate() const { return send<id, "delegate">(); }
  void setDelegate(id delegate) const { send<void, "setDelegate:">(delegate); }
  // An NSToolbar; nil takes the window's away.
  void setToolbar(id toolbar) const { send<void, "setToolbar:">(toolbar); }
  id toolbar() const { return send<id, "toolbar">(); }
  Array childWindows() const { return Array(send<id, "childWindows">()); }
  void addChildWindow(Window child, WindowOrderingMode place) const {
    send<void, "addChildWindow:ordered:">(child.get(), place);
  }
  void removeChildWindow(Window child) const { send<void, "removeChildWindow:">(child.get()); }
  NSInteger windowNumber() const { return send<NSInteger, "windowNumber">(); }
  // The number of the window's graphics state in the graphics context (0
  // while it has none).
  NSInteger gState() const { return send<NSInteger, "gState">(); }
  // Lets the user drag the window by the mouse-down `event`.
  void performDrag(id event) const { send<void, "performWindowDragWithEvent:">(event); }

  // The title bar's close, minimize or zoom button (nil when it has none).
  View standardWindowButton(WindowButton button) const {
    return View(send<id, "standardWindowButton:">(static_cast<NSUInteger>(button)));
  }

  // Answered only where the system has them: check respondsTo first.
  bool titlebarAppearsTransparent() const { return send<BOOL, "titlebarAppearsTransparent">() != NO; }
  void setTitlebarAppearsTransparent(bool transparent) const {
    send<void, "setTitlebarAppearsTransparent:">(objc::toBOOL(transparent));
  }
  void setTitleVisibility(WindowTitleVisibility visibility) const {
    send<void, "setTitleVisibility:">(static_cast<NSInteger>(visibility));
  }
  void setAnimationBehavior(WindowAnimationBehavior behavior) const {
    send<void, "setAnimationBehavior:">(static_cast<NSInteger>(behavior));
  }
  void setTabbingMode(WindowTabbingMode mode) const { send<void, "setTabbingMode:">(static_cast<NSInteger>(mode)); }
  // An NSAppearance; nil follows the application's.
  void setAppearance(id appearance) const { send<void, "setAppearance:">(appearance); }
  id appearance() const { return send<id, "appearance">(); }
  // The appearance the window is drawn in: its own, else the application's.
  id effectiveAppearance() const { return send<id, "effectiveAppearance">(); }

  // The animating proxy: setters sent to it animate inside an open grouping.
  Window animator() const { return Window(send<id, "animator">()); }
};

}  // namespace ns
