#pragma once
// A non-visual control that hides the desktop-picture tint of its window
// while the window is the main window (or always, when forced): a fixed grey
// window background and an opaque box behind the title bar's effect view.
// Decided again at every main/key change of the window and at every
// "app.appearanceChanged" on the bus.

#include "tkNotificationListener.h"

#include "corvane/NonVisualControl.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"

#include <functional>
#include <memory>

namespace services {

class TKWallpaperConcealer : public crv::NonVisualControl, public tkNotificationListener {
 public:
  explicit TKWallpaperConcealer(crv::Window& window);
  ~TKWallpaperConcealer() override;

  // Makes a concealer in the window, listening on the bus, and opens it.
  static std::shared_ptr<TKWallpaperConcealer> place(crv::Window& window);

  bool disable = false;
  bool blockWallpaperTinting = false;   // written by update
  objc::Handle preferredToolbarNSColor = 0;  // written by update
  std::function<void()> updated;

  bool forceForThisWindow() const { return mForceWallpaperConcealment; }
  void setForceForThisWindow(bool force);
  objc::Handle toolbarBackgroundNSColor() const;
  void setToolbarBackgroundNSColor(objc::Handle color);

  static bool concealmentActive();
  static void setConcealmentActive(bool active);

  void update();
  void updateInABit();
  void notificationReceived(const std::string& name, const Variant& value1, const Variant& value2) override;

  // The body of the native observer's receivedMessage:.
  static void NSNotificationObserverReceivedMessage(objc::Handle receiver, objc::Handle selector,
                                                    objc::Handle notification);

 protected:
  void Event_Open() override;
  void Event_Close() override;

 private:
  // The box behind the title bar, made when there is none yet; 0 where the
  // window has no title-bar view to put it behind.
  objc::Handle toolbarBackground();
  id nativeWindow() const;

  bool mForceWallpaperConcealment = false;
  objc::Ref mToolbarBackgroundView;  // the box behind the title bar, once made
  bool mOverrideColor = false;
};

}  // namespace services
