#pragma once
// Native window-delegate callbacks for program windows. The callbacks are
// installed as methods of the class library's native window (CRVWindow) and
// window-delegate (CRVWindowController) classes and forward to the program
// object registered for the native window.

#include "bridge/FoundationStructures.h"
#include "objc/Runtime.h"

#include "bridge/NSObjectToCorvaneMap.h"

#include <cstdint>
#include <memory>

namespace crv {
class Window;
}

namespace NSWindowDelegates {

// What a program window implements to receive its native window's
// delegate messages. `window` is the native window's handle. As with the
// native delegate, a window answers only the messages it cares for; the
// others do nothing.
class NSWindowDelegate {
 public:
  virtual ~NSWindowDelegate() = default;
  virtual void NSWindow_didChangeOcclusionState(objc::Handle /*window*/) {}
  virtual void NSWindow_didChangeScreen(objc::Handle /*window*/) {}
  virtual void NSWindow_willEnterFullScreen(objc::Handle /*window*/) {}
  virtual void NSWindow_willExitFullScreen(objc::Handle /*window*/) {}
  virtual void NSWindow_willMove(objc::Handle /*window*/) {}
  virtual void NSWindow_willStartLiveResize(objc::Handle /*window*/) {}
  // May change `rect`: the sheet is placed where it says on return.
  virtual void NSWindow_willPositionSheetUsingRect(objc::Handle /*window*/, objc::Handle /*sheet*/,
                                                   Foundation::NSRect& /*rect*/) {}
  // May change `options`: the system uses what it holds on return.
  virtual void NSWindow_willUseFullScreenPresentationOptions(objc::Handle /*window*/,
                                                             std::uint64_t& /*options*/) {}
  virtual void NSWindow_newWindowForTab(objc::Handle /*window*/) {}
};

// Native window -> its registered delegate; null until init().
bridge::NSObjectToCorvaneMap<NSWindowDelegate>* forwardingMap();

// Installs the callbacks, once per process, and creates the map.
void init();

// Registers `delegate` for `window`'s native window (installing first when
// needed). A null window raises crv::NilObjectException.
void registerDelegateForWindow(const std::shared_ptr<NSWindowDelegate>& delegate, crv::Window* window);

// Removes the most recent registration for `window`'s native window. Raises
// crv::NilObjectException before init() or for a null window.
void unregisterWindow(crv::Window* window);

}  // namespace NSWindowDelegates
