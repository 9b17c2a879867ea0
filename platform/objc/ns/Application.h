#pragma once
// NSApplication, NSEvent and NSWorkspace: the application object, events and
// the desktop's workspace.

#include "Collections.h"
#include "Object.h"
#include "String.h"

namespace ns {

class Application : public Object {
 public:
  using Object::Object;
  // NSApp, made on first use.
  static Application shared() { return Application(sendToClass<"NSApplication", id, "sharedApplication">()); }

  void activateIgnoringOtherApps(bool ignore) const {
    send<void, "activateIgnoringOtherApps:">(objc::toBOOL(ignore));
  }
  id currentEvent() const { return send<id, "currentEvent">(); }
  id mainMenu() const { return send<id, "mainMenu">(); }
  id windowsMenu() const { return send<id, "windowsMenu">(); }
  Array windows() const { return Array(send<id, "windows">()); }
  id keyWindow() const { return send<id, "keyWindow">(); }
  id mainWindow() const { return send<id, "mainWindow">(); }
  id modalWindow() const { return send<id, "modalWindow">(); }
  NSInteger runModalForWindow(id window) const { return send<NSInteger, "runModalForWindow:">(window); }
  void stopModal() const { send<void, "stopModal">(); }
  void postEvent(id event, bool atStart) const { send<void, "postEvent:atStart:">(event, objc::toBOOL(atStart)); }
};

class Event : public Object {
 public:
  using Object::Object;
  // The pointer's position in native bottom-left screen coordinates.
  static base::DoublePoint mouseLocation() {
    return objc::fromNative(sendToClass<"NSEvent", objc::NSPoint, "mouseLocation">());
  }
};

class Workspace : public Object {
 public:
  using Object::Object;
  static Workspace shared() { return Workspace(sendToClass<"NSWorkspace", id, "sharedWorkspace">()); }
  // Opens the URL with the desktop's handler; false when none took it.
  bool openURL(id url) const { return send<BOOL, "openURL:">(url) != NO; }
};

}  // namespace ns
