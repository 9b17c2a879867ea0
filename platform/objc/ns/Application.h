#pragma once
// NSApplication, NSEvent and NSWorkspace: the application object, events and
// the desktop's workspace.

#include "Collections.h"
#include "Object.h"
#include "String.h"

namespace ns {

// NSEventType values of the events the program makes or tells apart.
enum EventType : NSUInteger {
  EventTypeLeftMouseDown = 1,
  EventTypeLeftMouseUp = 2,
  EventTypeRightMouseDown = 3,
  EventTypeRightMouseUp = 4,
  EventTypeKeyDown = 10,
  EventTypeKeyUp = 11,
  EventTypeFlagsChanged = 12,
  EventTypeApplicationDefined = 15,
  EventTypePeriodic = 16,
  EventTypeOtherMouseDown = 25,
  EventTypeOtherMouseUp = 26,
};

// NSRequestUserAttentionType.
enum RequestUserAttentionType : NSUInteger {
  CriticalRequest = 0,
  InformationalRequest = 10,
};

// The modal response of a session stopped from outside (NSModalResponseAbort).
inline constexpr NSInteger kModalResponseAbort = -1001;

class Application : public Object {
 public:
  // NSEventMaskAny.
  static constexpr unsigned long long kAnyEventMask = ~0ULL;

  using Object::Object;
  // NSApp, made on first use.
  static Application shared() { return Application(sendToClass<"NSApplication", id, "sharedApplication">()); }

  // AppKit's own event loop: finishes launching, then runs until stopped.
  void run() const { send<void, "run">(); }
  // What run does before its loop: the application follows its windows' key
  // and main states from then on, and activates.
  void finishLaunching() const { send<void, "finishLaunching">(); }
  void setDelegate(id delegate) const { send<void, "setDelegate:">(delegate); }
  // The application's NSAppearance, nil when it has none of its own. Only
  // where the system has it: check respondsTo first.
  id appearance() const { return send<id, "appearance">(); }
  void activateIgnoringOtherApps(bool ignore) const {
    send<void, "activateIgnoringOtherApps:">(objc::toBOOL(ignore));
  }
  bool isActive() const { return send<BOOL, "isActive">() != NO; }
  void deactivate() const { send<void, "deactivate">(); }
  id currentEvent() const { return send<id, "currentEvent">(); }
  // The first object of the responder chain (the key window's first
  // responder and up, then the main window's, the application, its
  // delegate) that answers `action`; nil when none does.
  id targetForAction(SEL action) const { return send<id, "targetForAction:">(action); }
  // Sends `action` to `to`, or along the responder chain when `to` is nil;
  // false when nothing took it.
  bool sendAction(SEL action, id to, id from) const {
    return send<BOOL, "sendAction:to:from:">(action, to, from) != NO;
  }
  id mainMenu() const { return send<id, "mainMenu">(); }
  void setMainMenu(id menu) const { send<void, "setMainMenu:">(menu); }
  id windowsMenu() const { return send<id, "windowsMenu">(); }
  Array windows() const { return Array(send<id, "windows">()); }
  // The visible windows, frontmost first.
  Array orderedWindows() const { return Array(send<id, "orderedWindows">()); }
  id keyWindow() const { return send<id, "keyWindow">(); }
  // The window of that number in the display server; nil for none.
  id windowWithWindowNumber(NSInteger number) const { return send<id, "windowWithWindowNumber:">(number); }
  id mainWindow() const { return send<id, "mainWindow">(); }
  id modalWindow() const { return send<id, "modalWindow">(); }
  NSInteger runModalForWindow(id window) const { return send<NSInteger, "runModalForWindow:">(window); }
  void stopModal() const { send<void, "stopModal">(); }
  // Ends the innermost modal session with `code` as its response.
  void stopModalWithCode(NSInteger code) const { send<void, "stopModalWithCode:">(code); }
  // The next event of any kind in `mode`, waiting until `until` (an NSDate;
  // nil waits for none); taken off the queue when `dequeue` is set.
  id nextEvent(id until, const char* mode, bool dequeue) const {
    return send<id, "nextEventMatchingMask:untilDate:inMode:dequeue:">(kAnyEventMask, until, String::make(mode).get(),
                                                                       objc::toBOOL(dequeue));
  }
  void sendEvent(id event) const { send<void, "sendEvent:">(event); }
  void updateWindows() const { send<void, "updateWindows">(); }
  void postEvent(id event, bool atStart) const { send<void, "postEvent:atStart:">(event, objc::toBOOL(atStart)); }
  // Brings every window of the application to the front.
  void arrangeInFront() const { send<void, "arrangeInFront:">(id{nil}); }
  void setWindowsMenu(id menu) const { send<void, "setWindowsMenu:">(menu); }
  // The standard About panel, with its texts replaced by those in `options`.
  // The application's icon (GNUstep's own where the bundle names none).
  id applicationIconImage() const { return send<id, "applicationIconImage">(); }
  void orderFrontStandardAboutPanel(id options) const {
    send<void, "orderFrontStandardAboutPanelWithOptions:">(options);
  }
  void showHelp(id sender) const { send<void, "showHelp:">(sender); }
  // Asks for the user's attention; answers the request's number.
  NSInteger requestUserAttention(RequestUserAttentionType type) const {
    return send<NSInteger, "requestUserAttention:">(NSUInteger{type});
  }
};

// GNUstep's display server (GSDisplayServer): the connection to the window
// system.
class DisplayServer : public Object {
 public:
  using Object::Object;
  // Rings the display's bell.
  void beep() const { send<void, "beep">(); }
  // The X back end's connection (a Display*) and the device of a window by
  // its number (the X window's id or, in some versions, its address).
  void* serverDevice() const { return send<void*, "serverDevice">(); }
  void* windowDevice(int windowNumber) const { return send<void*, "windowDevice:">(windowNumber); }
  // The X back end's group leader: an X window, never shown, that names the
  // program to the window manager.
  unsigned long groupLeaderWindow() const { return send<unsigned long, "xAppRootWindow">(); }
  // Moves what the X connection holds into the event queue, as the server
  // does when its connection is readable.
  void takeQueuedEvents() const {
    send<void, "receivedEvent:type:extra:forMode:">(static_cast<void*>(nullptr), 0u, static_cast<void*>(nullptr),
                                                    id{nil});
  }
  // Turns one X event (an XEvent*) into the application's events.
  void processEvent(void* xEvent) const { send<void, "processEvent:">(xEvent); }
  // Reads the user's mouse settings (double-click time and the like).
  void initializeMouse() const { send<void, "initializeMouse">(); }
  // Copies `rect` (the window's own coordinates, origin bottom-left) of a
  // buffered window's drawing onto the window on screen.
  void flushWindowRect(const base::DoubleRect& rect, int windowNumber) const {
    send<void, "flushwindowrect::">(objc::toNative(rect), windowNumber);
  }
};

// NSAppearance: the look a window or the application has.
class Appearance : public Object {
 public:
  using Object::Object;
  // The appearance of that name ("NSAppearanceNameAqua" ...); nil when the
  // system has none of that name.
  static Appearance named(std::string_view name) {
    return Appearance(sendToClass<"NSAppearance", id, "appearanceNamed:">(String::make(name).get()));
  }
  std::string name() const { return String(send<id, "name">()).text(); }
  // The appearance drawing uses now.
  static Appearance current() { return Appearance(sendToClass<"NSAppearance", id, "currentAppearance">()); }
};

class Event : public Object {
 public:
  using Object::Object;
  // An application-defined event for no window (autoreleased): posted, it
  // only wakes a loop that waits for an event.
  static Event applicationDefined() {
    return Event(sendToClass<"NSEvent", id,
                             "otherEventWithType:location:modifierFlags:timestamp:windowNumber:context:subtype:data1:"
                             "data2:">(NSUInteger{EventTypeApplicationDefined}, objc::NSPoint{}, NSUInteger{0}, 0.0,
                                       NSInteger{0}, id{nil}, short{0}, NSInteger{0}, NSInteger{0}));
  }
  // A periodic event (autoreleased), as a loop that tracks the mouse gets
  // while it waits for the next one.
  static Event periodic() {
    return Event(sendToClass<"NSEvent", id,
                             "otherEventWithType:location:modifierFlags:timestamp:windowNumber:context:subtype:data1:"
                             "data2:">(NSUInteger{EventTypePeriodic}, objc::NSPoint{}, NSUInteger{0}, 0.0,
                                       NSInteger{0}, id{nil}, short{0}, NSInteger{0}, NSInteger{0}));
  }
  // A mouse event (autoreleased) at `location` in the coordinates of the
  // window numbered `windowNumber` (0: none).
  static Event mouse(EventType type, const base::DoublePoint& location, NSInteger windowNumber) {
    return Event(sendToClass<"NSEvent", id,
                             "mouseEventWithType:location:modifierFlags:timestamp:windowNumber:context:eventNumber:"
                             "clickCount:pressure:">(NSUInteger{type}, objc::toNative(location), NSUInteger{0}, 0.0,
                                                     windowNumber, id{nil}, NSInteger{0}, NSInteger{1}, 1.0f));
  }
  // A key event (autoreleased) that types `characters` with `modifierFlags`
  // held, for no window.
  static Event key(EventType type, std::string_view characters, NSUInteger modifierFlags) {
    const id text = String::make(characters).get();
    return Event(sendToClass<"NSEvent", id,
                             "keyEventWithType:location:modifierFlags:timestamp:windowNumber:context:characters:"
                             "charactersIgnoringModifiers:isARepeat:keyCode:">(
        NSUInteger{type}, objc::NSPoint{}, modifierFlags, 0.0, NSInteger{0}, id{nil}, text, text, BOOL{NO},
        static_cast<unsigned short>(0)));
  }
  // The pointer's position in native bottom-left screen coordinates.
  static base::DoublePoint mouseLocation() {
    return objc::fromNative(sendToClass<"NSEvent", objc::NSPoint, "mouseLocation">());
  }
  // The event's kind (an NSEventType value).
  NSUInteger type() const { return send<NSUInteger, "type">(); }
  // Seconds since the system started, when the event happened.
  double timestamp() const { return send<double, "timestamp">(); }
  // Where a mouse event happened, in its window's base coordinates.
  base::DoublePoint locationInWindow() const { return objc::fromNative(send<objc::NSPoint, "locationInWindow">()); }
  // The number of the window it happened in; 0 for none.
  NSInteger windowNumber() const { return send<NSInteger, "windowNumber">(); }
  // The NSWindow it happened in; nil for none.
  id window() const { return send<id, "window">(); }
  // 1 for a single click, 2 for a double click ...
  NSInteger clickCount() const { return send<NSInteger, "clickCount">(); }
  // A wheel event's movement in lines, positive up and left.
  double deltaX() const { return send<double, "deltaX">(); }
  double deltaY() const { return send<double, "deltaY">(); }
  // The text a key event types.
  std::string characters() const { return String(send<id, "characters">()).text(); }
  // The modifier keys held when the event happened (EventModifierFlags).
  NSUInteger modifierFlags() const { return send<NSUInteger, "modifierFlags">(); }
  // The code of a key event's key (on X, its keycode).
  unsigned short keyCode() const { return send<unsigned short, "keyCode">(); }
};

class Workspace : public Object {
 public:
  using Object::Object;
  static Workspace shared() { return Workspace(sendToClass<"NSWorkspace", id, "sharedWorkspace">()); }
  // Opens the URL with the desktop's handler; false when none took it.
  bool openURL(id url) const { return send<BOOL, "openURL:">(url) != NO; }
  // Answered only where the system has it: check respondsTo first.
  bool accessibilityDisplayShouldReduceMotion() const {
    return send<BOOL, "accessibilityDisplayShouldReduceMotion">() != NO;
  }
  // Whether the user asks for increased contrast; false where the system
  // does not say.
  bool accessibilityDisplayShouldIncreaseContrast() const {
    return respondsTo("accessibilityDisplayShouldIncreaseContrast") &&
           send<BOOL, "accessibilityDisplayShouldIncreaseContrast">() != NO;
  }
};

}  // namespace ns
